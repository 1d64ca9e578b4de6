#pragma once

#include "features/auth/presentation/widgets/app_text_field.h"

namespace tallora {

// "Correo electrónico": Enter moves on (the login form sends it to the password).
class EmailField : public AppTextField {
  Q_OBJECT

 public:
  explicit EmailField(QWidget* parent = nullptr);

  // Blank → "Ingrese su correo electrónico"; the trimmed text must look like
  // name@domain.tld, else "Correo electrónico inválido". The text is not changed.
  static std::optional<QString> check(const QString& text);
};

}  // namespace tallora
