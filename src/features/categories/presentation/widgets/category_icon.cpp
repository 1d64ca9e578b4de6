/*
 * Paints one catalogue glyph as a fixed square widget. The key becomes a glyph when it is set, not
 * while painting, and both setters store their value and call update(), so the drawing happens
 * later in paintEvent.
 */
#include "features/categories/presentation/widgets/category_icon.h"

#include "features/categories/presentation/state/category_icon_catalog.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QPainter>

namespace tallora {

CategoryIcon::CategoryIcon(const QString& key, int iconSize, int boxSize, QWidget* parent)
    : QWidget(parent), key_(key), glyph_(CategoryIconCatalog::resolve(key)), iconSize_(iconSize), boxSize_(boxSize) {
  setFixedSize(boxSize, boxSize);
  setAttribute(Qt::WA_TranslucentBackground);
}

void CategoryIcon::setIconKey(const QString& key) {
  key_ = key;
  glyph_ = CategoryIconCatalog::resolve(key);
  update();
}

void CategoryIcon::setPlainColor(const QColor& color) {
  plain_ = color;
  update();
}

void CategoryIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, boxSize_, boxSize_);
  QColor colour = plain_;
  // A default-constructed QColor is invalid, so the tinted tile is drawn until setPlainColor gets
  // a valid colour.
  if (!plain_.isValid()) {
    QColor tint = AppTheme::accent();
    tint.setAlphaF(AppTheme::themeOf(this).dark ? 0.18 : 0.1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(box, boxSize_ * 0.3, boxSize_ * 0.3);
    colour = AppTheme::themeOf(this).dark ? AppTheme::accent().lighter(150) : AppTheme::accent();
  }
  // Half the spare space goes on each side: a box of 40 with an icon of 24 gives 8.
  const double inset = (boxSize_ - iconSize_) / 2.0;
  MaterialIcons::paint(painter, box.adjusted(inset, inset, -inset, -inset), glyph_, colour);
}

}  // namespace tallora
