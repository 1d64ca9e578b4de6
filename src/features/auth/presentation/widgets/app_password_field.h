#pragma once

#include "features/auth/presentation/widgets/app_text_field.h"

namespace tallora {

// A password field with the look and the eye button of the login form's,
// with its own label, hint and check.
class AppPasswordField : public AppTextField {
  Q_OBJECT

 public:
  AppPasswordField(const QString& label, const std::optional<QString>& hint, Check check,
                   QWidget* parent = nullptr);
};

}  // namespace tallora
