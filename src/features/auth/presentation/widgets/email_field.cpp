/*
 * Builds the sign-in e-mail input by handing its own check() to the base text field, which holds
 * the text.
 */
#include "features/auth/presentation/widgets/email_field.h"

#include "presentation/theme/material_icons.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace tallora {

EmailField::EmailField(QWidget* parent)
    : AppTextField(QStringLiteral("Correo electrónico"), MaterialIcons::mail, parent) {
  setObjectName(QStringLiteral("EmailField"));
  setHint(QStringLiteral("nombre@tuempresa.com"));
  // Input hints steer on-screen keyboards and do not filter the text, so check() is still needed.
  input()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
  setCheck(&EmailField::check);
}

std::optional<QString> EmailField::check(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)"));
  if (text.trimmed().isEmpty()) return QStringLiteral("Ingrese su correo electrónico");
  if (!pattern.match(text.trimmed()).hasMatch()) return QStringLiteral("Correo electrónico inválido");
  return std::nullopt;
}

}  // namespace tallora
