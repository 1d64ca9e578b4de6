/*
 * Lays out the screen that both not-found pages share: labels in a centred column and one button.
 * The view does not connect the button; each derived class does so through button() once this
 * constructor has created it.
 */
#include "app/router/pages/not_found_view.h"

#include "presentation/theme/material_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

NotFoundView::NotFoundView(const QString& headline, const QString& location, char16_t buttonIcon,
                           const QString& buttonText, QWidget* parent)
    : QWidget(parent), location_(location) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(12);
  // This stretch and the equal one at the end share the spare height and keep the column in the
  // vertical middle.
  column->addStretch(1);

  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::errorOutline), this);
  icon->setProperty("textRole", "icon");
  icon->setFont(MaterialIcons::font(64));
  icon->setAlignment(Qt::AlignCenter);
  column->addWidget(icon);

  // An empty headline adds no label, so it leaves no gap in the column either.
  if (!headline.isEmpty()) {
    auto* big = new QLabel(headline, this);
    big->setProperty("textRole", "headline");
    big->setAlignment(Qt::AlignCenter);
    column->addWidget(big);
  }

  auto* title = new QLabel(QStringLiteral("Página no encontrada"), this);
  title->setProperty("textRole", "title");
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);

  auto* text = new QLabel(location, this);
  text->setObjectName(QStringLiteral("NotFoundLocation"));
  text->setProperty("textRole", "muted");
  // The location is arbitrary text from a link; plain format shows it literally, where the default
  // would render anything that looks like HTML.
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(text);

  button_ = new QPushButton(MaterialIcons::icon(buttonIcon, Qt::white), buttonText, this);
  button_->setProperty("variant", "filled");
  button_->setCursor(Qt::PointingHandCursor);
  column->addSpacing(8);
  column->addWidget(button_, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

}  // namespace tallora
