/*
 * Paints one tab cell by hand from two eased numbers, emphasis_ and hover_, and reports clicks and
 * activation keys through tapped. The cell does not select itself: whoever listens to tapped calls
 * setSelected. That call and setHovered pass a target to animate, the animations write the running
 * value back through valueChanged and ask for a repaint, and paintEvent takes the look from those
 * values rather than from the selected_ and hovered_ flags.
 */
#include "features/pos/presentation/widgets/pos_checkout_tab.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/widgets/painted_elision.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

constexpr int kIconSize = 18;
constexpr double kBarHeight = 2.5;
constexpr double kHoverTint = 0.055;

}  // namespace

PosCheckoutTab::PosCheckoutTab(char16_t icon, const QString& label, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      label_(label),
      animation_(new QVariantAnimation(this)),
      hoverAnimation_(new QVariantAnimation(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setAccessibleName(label);
  for (QVariantAnimation* animation : {animation_, hoverAnimation_}) animation->setDuration(kChangeMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    emphasis_ = value.toDouble();
    update();
  });
  connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    hover_ = value.toDouble();
    update();
  });
}

// `value` must be the member that this animation's valueChanged handler writes. Stopping first
// keeps a change still under way from overwriting the new target. The run starts from the current
// value, so a tab deselected at emphasis 0.4 eases from 0.4 to 0 without a jump, still over the
// full kChangeMs.
void PosCheckoutTab::animate(QVariantAnimation* animation, double& value, double to) {
  animation->stop();
  // Hidden, or without interface animations: the end at once.
  if (!isVisible() || interfaceMotionReduced()) {
    value = to;
    update();
    return;
  }
  animation->setStartValue(value);
  animation->setEndValue(to);
  animation->start();
}

// Asking for the state it already has returns before animate, so a repeated call does not restart
// a change that is still easing.
void PosCheckoutTab::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  animate(animation_, emphasis_, selected ? 1.0 : 0.0);
}

void PosCheckoutTab::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  animate(hoverAnimation_, hover_, hovered ? 1.0 : 0.0);
}

// Measured at ExtraBold, the weight of a fully selected tab, so that selecting it neither changes
// the hint nor cuts the label. The 32 is 8 more than the 24 paintEvent sets aside, so at this
// width the label has 8 pixels to spare.
QSize PosCheckoutTab::sizeHint() const {
  QFont font = this->font();
  font.setWeight(QFont::ExtraBold);
  return {QFontMetrics(font).horizontalAdvance(label_) + kIconSize + 32, 50};
}

void PosCheckoutTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const QColor accent = AppTheme::accent();
  if (hover_ > 0) {
    QColor tint = accent;
    tint.setAlphaF(static_cast<float>(kHoverTint * hover_));
    painter.fillRect(rect(), tint);
  }
  const QColor colour = mix(roleColor(ColorRole::onSurfaceVariant, theme), accent, emphasis_);

  QFont font = this->font();
  // From 600 to 800; the font takes the nearest face it has on the way.
  const long weight = QFont::DemiBold + std::lround((QFont::ExtraBold - QFont::DemiBold) * emphasis_);
  font.setWeight(static_cast<QFont::Weight>(weight));
  // Taken after the weight is set: the text's width changes with the weight, and both the elision
  // and the centring depend on it.
  const QFontMetrics metrics(font);
  // Eliding lays the text out in full, a millisecond a paint: only when it does not fit.
  const int room = std::max(0, width() - kIconSize - 24);
  int textWidth = metrics.horizontalAdvance(label_);
  QString label = label_;
  if (textWidth > room) {
    label = elideToPaint(this, metrics, label_, room);
    textWidth = metrics.horizontalAdvance(label);
  }
  const int total = kIconSize + 8 + textWidth;
  // Icon, gap and text are centred as one block: in a cell 200 wide with a text of 80, the total
  // is 106 and the icon starts at 47, the text at 73. The lower bound keeps the icon's start in
  // view when the cell is narrower than the block.
  const double left = std::max(0.0, (width() - total) / 2.0);
  // Centred in the space above the bar, whether or not the bar shows, so the content does not move
  // when the selection changes.
  const double middle = (height() - kBarHeight) / 2.0;
  MaterialIcons::paint(painter, QRectF(left, middle - kIconSize / 2.0, kIconSize, kIconSize), icon_, colour);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(QRectF(left + kIconSize + 8, 0, textWidth + 2, height() - kBarHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, label);

  if (emphasis_ > 0) {
    QColor bar = accent;
    bar.setAlphaF(static_cast<float>(emphasis_));
    painter.fillRect(QRectF(0, height() - kBarHeight, width(), kBarHeight), bar);
  }
  if (hasFocus()) {
    QPen pen(accent, 1.5, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The bottom edge is drawn in by the bar's height as well, so the focus outline stays clear of
    // the bar: in a cell 50 high it ends at 44.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -kBarHeight - 3), 6, 6);
  }
}

void PosCheckoutTab::mouseReleaseEvent(QMouseEvent* event) {
  // A press that is dragged off the cell and released outside it selects nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
  QWidget::mouseReleaseEvent(event);
}

void PosCheckoutTab::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit tapped();
      // Returning without the base handler keeps the key from going on to the parent widget, as
      // the keys in the default branch do.
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void PosCheckoutTab::enterEvent(QEnterEvent* event) {
  setHovered(true);
  QWidget::enterEvent(event);
}

void PosCheckoutTab::leaveEvent(QEvent* event) {
  setHovered(false);
  QWidget::leaveEvent(event);
}

}  // namespace tallora
