/*
 * Paints one sidebar row by hand and turns mouse input into tapped and secondaryTapped. The
 * setters and hover handlers store a flag and request a repaint; paintEvent() then derives the
 * whole look from those flags, the item and the theme. The tile does not decide what a tap means:
 * its owner listens to the signals and sets the selected, expanded and has-children state back on
 * it. Its SidebarTooltip is enabled while the sidebar is collapsed and disabled while it is
 * expanded.
 */
#include "presentation/navigation/sidebar/sidebar_node_tile.h"

#include "presentation/navigation/sidebar/sidebar_tooltip.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/painted_elision.h"

#include <QMouseEvent>
#include <QPainter>

namespace tallora {
namespace {

constexpr int kMargin = 8;
constexpr int kIconSize = 20;

}  // namespace

SidebarNodeTile::SidebarNodeTile(AppNavigationItem item, int depth, QList<bool> ancestorLines, bool isLast,
                                 QWidget* parent)
    : QWidget(parent), item_(std::move(item)), depth_(depth), ancestorLines_(std::move(ancestorLines)), isLast_(isLast) {
  setObjectName(QStringLiteral("SidebarNodeTile"));
  // Reads item_ from here on, because the parameter was moved from in the initialiser list.
  setAccessibleName(item_.label);
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  tooltip_ = new SidebarTooltip(this, item_.label);
  // The tooltip starts enabled and the tile starts expanded, so it is switched off here. A later
  // setSidebarExpanded(true) would return early and leave it on.
  tooltip_->setEnabled(!sidebarExpanded_);
}

void SidebarNodeTile::setSidebarExpanded(bool expanded) {
  if (sidebarExpanded_ == expanded) return;
  sidebarExpanded_ = expanded;
  // The collapsed sidebar shows icons only: the label moves to the hover label.
  tooltip_->setEnabled(!expanded);
  update();
}

void SidebarNodeTile::setHasChildren(bool hasChildren) {
  if (hasChildren_ == hasChildren) return;
  hasChildren_ = hasChildren;
  update();
}

void SidebarNodeTile::setNodeExpanded(bool expanded) {
  if (nodeExpanded_ == expanded) return;
  nodeExpanded_ = expanded;
  update();
}

void SidebarNodeTile::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

// Level 0 gives 8 + 0 + 12 + 10 = 30, level 1 gives 48: one indent step further for each level.
int SidebarNodeTile::lineX(int level) { return kMargin + level * kIndentStep + 12 + kIconSize / 2; }

// Needs depth_ of at least 1, because the row's own line belongs to level depth_ - 1. paintEvent()
// checks this before the call.
void SidebarNodeTile::paintLines(QPainter& painter, const QColor& colour) const {
  painter.setPen(QPen(colour, 1));
  const int middle = height() / 2;
  for (int level = 0; level < ancestorLines_.size(); ++level) {
    if (ancestorLines_[level]) painter.drawLine(lineX(level), 0, lineX(level), height());
  }
  const int own = lineX(depth_ - 1);
  painter.drawLine(own, 0, own, isLast_ ? middle : height());
  // The short branch towards the icon: at depth 1 it runs from x 30 to x 32, 2 px before the icon,
  // which starts at 4 + 18 + 12 = 34.
  painter.drawLine(own, middle, kMargin + depth_ * kIndentStep + 6, middle);
}

void SidebarNodeTile::paintEvent(QPaintEvent*) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  const QColor accent = AppTheme::accent();
  const QColor text = roleColor(ColorRole::onSurface, theme);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  const int indent = sidebarExpanded_ ? depth_ * kIndentStep : 0;
  // Leaves 4 px at the sides and 2 px above and below, so the 40 px row holds a box 36 px high.
  // The collapsed sidebar drops the indent, which lines up the icons of all depths.
  const QRect box = rect().adjusted(kMargin / 2 + indent, 2, -kMargin / 2, -2);
  // Drawn before the background, so the selection or hover tint lies over the lines.
  if (sidebarExpanded_ && depth_ > 0) paintLines(painter, roleColor(ColorRole::cardBorder, theme));

  const QColor background = selected_  ? withAlpha(accent, 0.12)
                            : hovered_ ? withAlpha(text, 0.05)
                                       : QColor(Qt::transparent);
  if (background.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(box, 10, 10);
  }
  const QColor foreground = selected_ ? accent : text;
  const char16_t glyph = selected_ ? item_.selectedIcon : item_.icon;

  if (!sidebarExpanded_) {
    // The + 1 makes up for QRect::center() rounding down: the box runs from y 2 to 37, its centre
    // is reported as 19, and 19 - 10 + 1 = 10 puts the 20 px icon in the middle of the 40 px row.
    const QRectF icon(box.center().x() - kIconSize / 2.0 + 1, box.center().y() - kIconSize / 2.0 + 1, kIconSize, kIconSize);
    MaterialIcons::paint(painter, icon, glyph, foreground);
    if (item_.hasBadge()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(roleColor(ColorRole::error, theme));
      painter.drawEllipse(QPointF(icon.right(), icon.top()), 4, 4);
    }
    return;
  }

  if (selected_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(QRectF(box.left(), box.top() + 10, 3, box.height() - 20), 1.5, 1.5);
  }
  const QRectF icon(box.left() + 12, box.center().y() - kIconSize / 2.0 + 1, kIconSize, kIconSize);
  MaterialIcons::paint(painter, icon, glyph, foreground);

  // The right edge still free for the label; the chevron or the pill moves it left by its own
  // width and a 6 px gap.
  int right = box.right() - 10;
  // A parent's chevron takes the place of its badge here, while the collapsed row shows the dot
  // for parents too.
  if (hasChildren_) {
    const QRectF chevron(right - 18, box.center().y() - 8, 18, 18);
    MaterialIcons::paint(painter, chevron, nodeExpanded_ ? MaterialIcons::expandMore : MaterialIcons::chevronRight,
                         withAlpha(text, 0.6));
    right -= 24;
  } else if (item_.hasBadge()) {
    QFont small = font();
    small.setPixelSize(11);
    small.setWeight(QFont::DemiBold);
    // The 14 px leave 7 px on either side of the text.
    const int width = QFontMetrics(small).horizontalAdvance(*item_.badge) + 14;
    const QRectF pill(right - width, box.center().y() - 9, width, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(roleColor(ColorRole::error, theme), 0.14));
    painter.drawRoundedRect(pill, 9, 9);
    painter.setPen(roleColor(ColorRole::error, theme));
    painter.setFont(small);
    painter.drawText(pill, Qt::AlignCenter, *item_.badge);
    right -= width + 6;
  }

  QFont label = font();
  label.setPixelSize(14);
  label.setWeight(selected_ ? QFont::DemiBold : QFont::Medium);
  painter.setFont(label);
  painter.setPen(foreground);
  // In a 240 px tile at depth 0 with a chevron, the icon ends at 36 and right is 225 - 24 = 201,
  // so the label starts at 48 and has 201 - 36 - 12 = 153 px before it is elided.
  const QRect textRect(static_cast<int>(icon.right()) + 12, box.top(), right - static_cast<int>(icon.right()) - 12,
                       box.height());
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   elideToPaint(this, QFontMetrics(label), item_.label, textRect.width()));
}

void SidebarNodeTile::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // Sent on press rather than release, and in global coordinates, as a menu position needs.
    // pressed_ stays as it was.
    emit secondaryTapped(event->globalPosition().toPoint());
    return;
  }
  pressed_ = event->button() == Qt::LeftButton;
}

void SidebarNodeTile::mouseReleaseEvent(QMouseEvent* event) {
  // A tap needs a left press that began on this tile and a release inside it, so dragging off
  // before letting go cancels it.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // Cleared before the signal, so the slots run with the press already finished.
  pressed_ = false;
  if (tap) emit tapped();
}

void SidebarNodeTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void SidebarNodeTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  // A press is forgotten once the pointer leaves; coming back and releasing does not count as a
  // tap.
  pressed_ = false;
  update();
  QWidget::leaveEvent(event);
}

}  // namespace tallora
