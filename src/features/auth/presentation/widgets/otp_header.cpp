/*
 * Stacks a lock icon, the given title and fixed instructions in one centred column. The labels
 * carry textRole properties for styling and set no colours themselves.
 */
#include "features/auth/presentation/widgets/otp_header.h"

#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

OtpHeader::OtpHeader(const QString& title, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OtpHeader"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  // The lock is a character of the icon font, so the label needs the font set below to draw it.
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::lock), this);
  icon->setProperty("textRole", "accentIcon");
  icon->setFont(MaterialIcons::font(30));
  icon->setFixedSize(64, 64);
  icon->setAlignment(Qt::AlignCenter);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  QLabel* name = textLabel(title, {TextStyle::headline}, this);
  name->setObjectName(QStringLiteral("OtpTitle"));
  name->setAlignment(Qt::AlignCenter);
  // A long title breaks over several lines instead of forcing the column wider.
  name->setWordWrap(true);
  column->addWidget(name);
  auto* text = new QLabel(QStringLiteral("Ingresa el código de verificación de 6 dígitos que enviamos a tu correo "
                                         "electrónico para completar el inicio de sesión."),
                          this);
  text->setProperty("textRole", "subheading");
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(text);
}

}  // namespace tallora
