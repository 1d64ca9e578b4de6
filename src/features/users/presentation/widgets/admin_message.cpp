/*
 * Builds a centred placeholder in its constructor alone: equal stretches above and below hold the
 * icon, title, message and optional button in the vertical middle.
 */
#include "features/users/presentation/widgets/admin_message.h"

#include "presentation/theme/material_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

AdminMessage::AdminMessage(char16_t icon, const QString& title, const QString& message, std::function<void()> retry,
                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("AdminMessage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(40, 40, 40, 40);
  column->setSpacing(10);
  column->addStretch(1);
  auto* glyph = new QLabel(MaterialIcons::glyph(icon), this);
  glyph->setFont(MaterialIcons::font(48));
  glyph->setProperty("textRole", "muted");
  column->addWidget(glyph, 0, Qt::AlignHCenter);
  auto* heading = new QLabel(title, this);
  heading->setObjectName(QStringLiteral("AdminMessageTitle"));
  heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
  column->addWidget(heading, 0, Qt::AlignHCenter);
  auto* text = new QLabel(message, this);
  text->setObjectName(QStringLiteral("AdminMessageText"));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  text->setProperty("textRole", "muted");
  // Added without an alignment flag, unlike its neighbours, so the label gets the column's full
  // width to wrap in; the label centres its own text.
  column->addWidget(text);
  // An empty std::function tests false, so the default argument leaves the button out. The lambda
  // holds its own copy, which outlives the constructor's parameter.
  if (retry) {
    auto* button = new QPushButton(QStringLiteral("Reintentar"), this);
    button->setProperty("variant", "outlined");
    connect(button, &QPushButton::clicked, this, [retry] { retry(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
}

}  // namespace tallora
