/*
 * Lays out an icon pinned to the top beside a message that takes the remaining width and wraps,
 * and can work out the card width a given message width needs.
 */
#include "presentation/widgets/error_card.h"

#include "presentation/theme/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tallora {

ErrorCard::ErrorCard(const QMargins& margins, QWidget* parent) : QFrame(parent) {
  setProperty("errorCard", true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(margins);
  icon_ = new QLabel(MaterialIcons::glyph(MaterialIcons::errorOutline), this);
  icon_->setFont(MaterialIcons::font(20));
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  row->addWidget(icon_, 0, Qt::AlignTop);
  row->addWidget(text_, 1);
}

QString ErrorCard::text() const { return text_->text(); }

void ErrorCard::setText(const QString& text) { text_->setText(text); }

int ErrorCard::widthForText(int textWidth) const {
  ensurePolished();
  // Adds the layout's margins to the frame's own, which a style sheet can set, hence the polish
  // first. With side margins of 12, an icon 20 wide and spacing 6, a text of 200 gives 250.
  const QMargins margins = layout()->contentsMargins() + contentsMargins();
  return margins.left() + margins.right() + icon_->sizeHint().width() + layout()->spacing() + textWidth;
}

}  // namespace tallora
