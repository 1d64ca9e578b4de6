/*
 * Draws a round button with one glyph and cross-fades between two faces when its look changes.
 * switchFace() takes a picture of the current face, applies the change and starts an animation;
 * until that ends, paintEvent() lays the live new face over the fading picture. A non-null
 * switching_ marks a switch under way, and oldFace_ matters only during it. paintFace() serves the
 * picture, the fade and the plain state alike.
 */
#include "features/assistant/presentation/widgets/assistant_icon_button.h"

#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {
namespace {

constexpr int kSwitchInMs = 180;
constexpr int kSwitchOutMs = 150;
constexpr double kSwitchFromScale = 0.82;

}  // namespace

AssistantIconButton::AssistantIconButton(int diameter, int iconSize, QWidget* parent)
    : QAbstractButton(parent), diameter_(diameter), iconSize_(iconSize) {
  setFixedSize(diameter, diameter);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void AssistantIconButton::setGlyph(char16_t glyph, const QString& label) {
  glyph_ = glyph;
  setToolTip(label);
  setAccessibleName(label);
  // The text is not drawn by paintFace(), which paints only the disc and the glyph.
  setText(label);
  update();
}

void AssistantIconButton::setLooks(const Look& enabled, const Look& disabled, double disabledOpacity) {
  enabled_ = enabled;
  disabled_ = disabled;
  disabledOpacity_ = disabledOpacity;
  update();
}

// The old face must be painted before change() runs, as paintFace() reads the live glyph and
// looks. A call during a switch drops that animation and pictures the current face at full size.
void AssistantIconButton::switchFace(const std::function<void()>& change) {
  if (switching_) {
    switching_->stop();
    switching_->deleteLater();
    switching_ = nullptr;
  }
  if (interfaceMotionReduced() || !isVisible()) {
    oldFace_ = QPixmap();
    change();
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // The pixmap is made in device pixels and then told its ratio: at ratio 2 a 40 px button gets 80
  // px and still draws at 40.
  oldFace_ = QPixmap(size() * ratio);
  oldFace_.setDevicePixelRatio(ratio);
  oldFace_.fill(Qt::transparent);
  {
    QPainter painter(&oldFace_);
    paintFace(painter);
  }
  change();
  switching_ = new QVariantAnimation(this);
  switching_->setStartValue(0.0);
  // With the default linear easing the value equals the elapsed milliseconds, which paintEvent()
  // divides by each fade's own length.
  switching_->setEndValue(double(kSwitchInMs));
  switching_->setDuration(kSwitchInMs);
  connect(switching_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  QVariantAnimation* animation = switching_;
  connect(switching_, &QVariantAnimation::finished, this, [this, animation] {
    if (switching_ != animation) return;
    // Deletion waits for the event loop because this runs inside the animation's own signal.
    switching_->deleteLater();
    switching_ = nullptr;
    oldFace_ = QPixmap();
    update();
  });
  switching_->start();
}

bool AssistantIconButton::isSwitching() const { return switching_ != nullptr; }

bool AssistantIconButton::hitButton(const QPoint& pos) const {
  const QPointF centre = QRectF(rect()).center();
  const QPointF offset = QPointF(pos) - centre;
  return QPointF::dotProduct(offset, offset) <= (diameter_ / 2.0) * (diameter_ / 2.0);
}

void AssistantIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!switching_) {
    paintFace(painter);
    return;
  }
  const double elapsed = switching_->currentValue().toDouble();
  const double out = std::clamp(elapsed / kSwitchOutMs, 0.0, 1.0);
  // At 90 ms out is 0.6, leaving the old face at opacity 0.4, while in is already 0.875 and the
  // new face's scale about 0.98.
  const double in = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(elapsed / kSwitchInMs, 0.0, 1.0));
  painter.setOpacity(1 - out);
  painter.drawPixmap(0, 0, oldFace_);
  const QPointF centre = QRectF(rect()).center();
  const double scale = kSwitchFromScale + (1 - kSwitchFromScale) * in;
  // Moving the origin to the centre and back makes the face grow from its middle, not from the top
  // left corner.
  painter.translate(centre);
  painter.scale(scale, scale);
  painter.translate(-centre);
  painter.setOpacity(in);
  paintFace(painter);
}

void AssistantIconButton::paintFace(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  const bool enabled = isEnabled();
  const Look& look = enabled ? enabled_ : disabled_;
  // Multiplying keeps the fade set by paintEvent(): a disabled face at 0.55 with a fade of 0.875
  // draws at about 0.48.
  painter.setOpacity(painter.opacity() * (enabled ? 1.0 : disabledOpacity_));
  QColor fill = look.fill;
  if (enabled && (isDown() || underMouse())) {
    // A hover or press tint over the fill (or over nothing for a bare icon).
    fill = fill.alpha() == 0 ? QColor(look.icon.red(), look.icon.green(), look.icon.blue(), isDown() ? 40 : 22)
                             : (isDown() ? fill.darker(115) : fill.lighter(108));
  }
  if (fill.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The half pixel inset keeps the smoothed edge inside the widget.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
  const QRectF icon(QPointF((width() - iconSize_) / 2.0, (height() - iconSize_) / 2.0), QSizeF(iconSize_, iconSize_));
  MaterialIcons::paint(painter, icon, glyph_, look.icon);
}

}  // namespace tallora
