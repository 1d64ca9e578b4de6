/*
 * Paints the settings row at the foot of the sidebar and turns a left click on it into the tapped
 * signal. Mouse handlers only change the hovered and pressed flags and ask for a repaint;
 * paintEvent derives colours and layout from those flags together with the selected and expanded
 * ones. What a tap opens is left to whoever connects to the signal.
 */
#include "presentation/navigation/sidebar/sidebar_footer.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/painted_elision.h"

#include <QMouseEvent>
#include <QPainter>

namespace tallora {

// expanded_ starts as the opposite of the argument so that the setExpanded call below does not
// return early and sets the first tooltip.
SidebarFooter::SidebarFooter(bool expanded, QWidget* parent) : QWidget(parent), expanded_(!expanded) {
  setObjectName(QStringLiteral("SidebarFooter"));
  setAccessibleName(kLabel);
  setFixedHeight(44);
  setCursor(Qt::PointingHandCursor);
  setExpanded(expanded);
}

void SidebarFooter::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  // Collapsed, the row shows only its icon, so the tooltip supplies the label.
  setToolTip(expanded ? QString() : kLabel);
  update();
}

void SidebarFooter::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void SidebarFooter::paintEvent(QPaintEvent*) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  const QColor accent = AppTheme::accent();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Of the 44 px height, 40 remain for the tinted box, 2 px being left free above and below.
  const QRect box = rect().adjusted(10, 2, -10, -2);
  // Same tints as the tree's rows: pressed over hovered over selected.
  const QColor background = pressed_    ? withAlpha(accent, 0.18)
                            : hovered_  ? withAlpha(accent, 0.08)
                            : selected_ ? withAlpha(accent, 0.12)
                                        : QColor(Qt::transparent);
  if (background.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(box, 10, 10);
  }
  const QColor foreground = hovered_ || pressed_ || selected_ ? accent : roleColor(ColorRole::onSurface, theme);
  if (!expanded_) {
    MaterialIcons::paint(painter, QRectF(box.center().x() - 9, box.center().y() - 9, 20, 20), MaterialIcons::settings,
                         foreground);
    return;
  }
  const QRectF icon(box.left() + 12, box.center().y() - 9, 20, 20);
  MaterialIcons::paint(painter, icon, MaterialIcons::settings, foreground);
  // On hover the chevron moves 3 px to the right, and the label, measured up to it, gains the same
  // 3 px.
  const int slide = hovered_ ? 3 : 0;
  const QRectF chevron(box.right() - 28 + slide, box.center().y() - 9, 18, 18);
  MaterialIcons::paint(painter, chevron, MaterialIcons::chevronRight, foreground);
  QFont label = font();
  label.setPixelSize(14);
  label.setWeight(QFont::Medium);
  painter.setFont(label);
  painter.setPen(foreground);
  // Text starts 12 px after the icon and ends 4 px before the chevron, hence the 16. In a row 279
  // px wide the icon ends at 42 and the chevron starts at 240, so the text gets 182 px from 54 to
  // 236.
  const QRect textRect(static_cast<int>(icon.right()) + 12, box.top(),
                       static_cast<int>(chevron.left() - icon.right()) - 16, box.height());
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   elideToPaint(this, QFontMetrics(label), kLabel, textRect.width()));
}

void SidebarFooter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  update();
}

void SidebarFooter::mouseReleaseEvent(QMouseEvent* event) {
  // Read before the flag is cleared. The press must have begun here and the release must fall
  // inside the row, so dragging off it cancels the tap.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  update();
  // Sent last, when the row's own state is already reset, so slots see it released.
  if (tap) emit tapped();
}

void SidebarFooter::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void SidebarFooter::leaveEvent(QEvent* event) {
  hovered_ = false;
  // Leaving also drops the press, so a release that comes afterwards is no tap.
  pressed_ = false;
  update();
  QWidget::leaveEvent(event);
}

}  // namespace tallora
