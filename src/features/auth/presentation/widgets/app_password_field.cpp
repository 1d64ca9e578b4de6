/*
 * Sets up the shared text field for passwords, with a lock icon, text hidden at first, an optional
 * hint and the caller's check.
 */
#include "features/auth/presentation/widgets/app_password_field.h"

#include "presentation/theme/material_icons.h"

namespace tallora {

AppPasswordField::AppPasswordField(const QString& label, const std::optional<QString>& hint, Check check,
                                   QWidget* parent)
    : AppTextField(label, MaterialIcons::lock, parent) {
  makeObscurable();
  if (hint) setHint(*hint);
  setCheck(std::move(check));
}

}  // namespace tallora
