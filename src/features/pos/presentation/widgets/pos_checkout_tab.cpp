#include "features/pos/presentation/widgets/pos_checkout_tab.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {
namespace {

constexpr int kIconSize = 18;
constexpr double kBarHeight = 2.5;

QColor blend(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t),
                          static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

}  // namespace

PosCheckoutTab::PosCheckoutTab(char16_t icon, const QString& label, QWidget* parent)
    : QWidget(parent), icon_(icon), label_(label), animation_(new QVariantAnimation(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setAccessibleName(label);
  animation_->setDuration(170);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    emphasis_ = value.toDouble();
    update();
  });
}

void PosCheckoutTab::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  animation_->stop();
  if (!isVisible()) {
    emphasis_ = selected ? 1 : 0;
    update();
    return;
  }
  animation_->setStartValue(emphasis_);
  animation_->setEndValue(selected ? 1.0 : 0.0);
  animation_->start();
}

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
  if (hovered_) {
    QColor tint = accent;
    tint.setAlphaF(0.055f);
    painter.fillRect(rect(), tint);
  }
  const QColor colour = blend(theme.scheme.onSurfaceVariant, accent, emphasis_);

  QFont font = this->font();
  font.setWeight(emphasis_ >= 0.5 ? QFont::ExtraBold : QFont::DemiBold);
  const QFontMetrics metrics(font);
  const QString label = metrics.elidedText(label_, Qt::ElideRight, std::max(0, width() - kIconSize - 24));
  const int textWidth = metrics.horizontalAdvance(label);
  const int total = kIconSize + 8 + textWidth;
  const double left = std::max(0.0, (width() - total) / 2.0);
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
    painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -kBarHeight - 3), 6, 6);
  }
}

void PosCheckoutTab::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
  QWidget::mouseReleaseEvent(event);
}

void PosCheckoutTab::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit tapped();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void PosCheckoutTab::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void PosCheckoutTab::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

}  // namespace tallora
