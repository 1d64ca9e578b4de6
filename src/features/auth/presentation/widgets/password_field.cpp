/*
 * Sets up the base text field as an obscurable password entry and hands it a static check, which
 * returns a message to refuse a text and nullopt to accept it.
 */
#include "features/auth/presentation/widgets/password_field.h"

#include "presentation/theme/material_icons.h"

namespace tallora {

PasswordField::PasswordField(QWidget* parent)
    : AppTextField(QStringLiteral("Contraseña"), MaterialIcons::lock, parent) {
  setObjectName(QStringLiteral("PasswordField"));
  makeObscurable();
  setCheck(&PasswordField::check);
}

std::optional<QString> PasswordField::check(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Ingrese su contraseña");
  return std::nullopt;
}

}  // namespace tallora
