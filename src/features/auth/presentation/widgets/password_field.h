#pragma once

#include "features/auth/presentation/widgets/app_text_field.h"

namespace tallora {

// "Contraseña" with the eye button; Enter submits the login form.
class PasswordField : public AppTextField {
  Q_OBJECT

 public:
  explicit PasswordField(QWidget* parent = nullptr);

  // Empty → "Ingrese su contraseña"; anything else, blanks included, is valid.
  static std::optional<QString> check(const QString& text);
};

}  // namespace tallora
