/*
 * Draws a swipe control and tracks its thumb as offset_, in pixels from rest. Press, move and
 * release change offset_ while canInteract holds; a release far enough along goes to confirm, a
 * shorter one starts back_, which animates offset_ to 0. wave_ feeds shimmer_, the phase of the
 * light on the label. setActive and reset bring the state back to rest, and each change asks for a
 * repaint that reads these fields.
 */
#include "presentation/widgets/swipe_to_confirm.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/painted_elision.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {

SwipeToConfirm::SwipeToConfirm(QString label, char16_t icon, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), icon_(icon) {
  setObjectName(QStringLiteral("SwipeToConfirm"));
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(semanticLabel());
  wave_ = new QVariantAnimation(this);
  wave_->setDuration(1800);
  wave_->setStartValue(0.0);
  wave_->setEndValue(1.0);
  // Loops until updateShimmer stops it.
  wave_->setLoopCount(-1);
  connect(wave_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shimmer_ = value.toDouble();
    update();
  });
  back_ = new QVariantAnimation(this);
  back_->setDuration(320);
  back_->setEasingCurve(QEasingCurve::OutCubic);
  connect(back_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    offset_ = value.toDouble();
    update();
  });
  // The control starts enabled, so the wave runs from construction on.
  updateShimmer();
}

void SwipeToConfirm::setActive(bool enabled, bool loading) {
  enabled_ = enabled;
  loading_ = loading;
  // confirmed_ alone makes canInteract false, so after a confirmation even setActive(true, false)
  // comes through here and puts the thumb back at rest.
  if (!canInteract() && (offset_ != 0 || confirmed_)) reset();
  updateShimmer();
  update();
}

void SwipeToConfirm::reset() {
  // Stopped first, or the next animation step would overwrite the zero offset.
  back_->stop();
  offset_ = 0;
  confirmed_ = false;
  dragging_ = false;
  updateShimmer();
  update();
}

void SwipeToConfirm::updateShimmer() {
  if (canInteract()) {
    if (wave_->state() != QAbstractAnimation::Running) wave_->start();
  } else {
    wave_->stop();
  }
}

QString SwipeToConfirm::centerText() const {
  const QString trimmed = label_.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("Continuar") : trimmed;
}

QString SwipeToConfirm::semanticLabel() const {
  const QString trimmed = label_.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("Deslizar para continuar") : QStringLiteral("Deslizar para ") + trimmed;
}

// The distance the thumb can cover: a width of 320 leaves 320 - 10 - 60 = 250, and a width of 70
// or less leaves 0.
double SwipeToConfirm::travel() const { return std::max(0, width() - 2 * kMargin - kThumb); }

double SwipeToConfirm::progress() const {
  const double t = travel();
  // With no travel the progress stays 0, so a control too narrow to swipe cannot reach the
  // threshold.
  return t > 0 ? std::clamp(offset_ / t, 0.0, 1.0) : 0.0;
}

QRect SwipeToConfirm::thumbRect() const { return QRect(int(offset_) + kMargin, kMargin, kThumb, kThumb); }

void SwipeToConfirm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const bool active = enabled_ && !loading_;
  // Inset by half the 0.8 pen, which keeps the outline inside the widget.
  const QRectF track = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
  const QColor accent = roleColor(ColorRole::accent, theme);
  const QColor onAccent = roleColor(ColorRole::onAccent, theme);
  const QColor grey = roleColor(ColorRole::trackInactive, theme);
  painter.setPen(QPen(active ? accent.darker(115) : grey.darker(110), 0.8));
  painter.setBrush(active ? accent : grey);
  painter.drawRoundedRect(track, kHeight / 2.0, kHeight / 2.0);

  // The thumb at rest covers x 5 to 65, so 80 pixels on each side keep the label clear of it.
  const QRectF center = QRectF(rect()).adjusted(80, 0, -80, 0);
  QFont font = painter.font();
  font.setPixelSize(16);
  font.setBold(true);
  painter.setFont(font);
  if (loading_) {
    painter.setPen(QPen(onAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
    const QRectF spinner(rect().center().x() - 10, rect().center().y() - 10, 20, 20);
    // Qt counts arc angles in sixteenths of a degree; the arc covers three quarters of the circle.
    painter.drawArc(spinner, int(shimmer_ * 360 * 16), 270 * 16);
  } else if (active) {
    // A light band sweeps across the label while the control waits; the
    // further the thumb travels, the fainter the band's shoulders.
    const double alignment = 3 * shimmer_ - 1.5;
    const double half = center.width() / 2;
    // The gradient is as wide as the label area and moves with alignment. At shimmer_ 0 its bright
    // part, stops 0.28 to 0.72, lies 1.94 to 1.06 half-widths left of the centre, and at 1 equally
    // far to the right. Both are off the label, so the jump when the loop restarts does not show.
    QLinearGradient wave(center.center().x() + (alignment - 1) * half, 0, center.center().x() + (alignment + 1) * half, 0);
    // Falls from 1 at rest to 0.75 at full travel, which takes the shoulders from 0.9 to 0.675
    // opacity.
    const double intensity = std::clamp(1 - 0.25 * progress(), 0.65, 1.0);
    const std::pair<double, double> stops[] = {{0, 0.58}, {0.28, 0.58}, {0.42, 0.9 * intensity}, {0.5, 1.0},
                                               {0.58, 0.9 * intensity}, {0.72, 0.58}, {1, 0.58}};
    for (const auto& [at, opacity] : stops) {
      wave.setColorAt(at, withAlpha(onAccent, opacity));
    }
    painter.setPen(QPen(QBrush(wave), 1));
    painter.drawText(center, Qt::AlignCenter, elideToPaint(this, painter.fontMetrics(), centerText(), int(center.width())));
  } else {
    painter.setPen(roleColor(ColorRole::onSurfaceVariant, theme));
    painter.drawText(center, Qt::AlignCenter, elideToPaint(this, painter.fontMetrics(), centerText(), int(center.width())));
  }

  // The thumb grows by up to 3.5 % as it travels.
  const QRectF rest = thumbRect();
  const double grown = kThumb * (1 + 0.035 * progress());
  // Grows about its centre: 62.1 pixels at full travel is 1.05 more on each side, within the 5
  // pixel margin.
  const QRectF thumb(rest.center().x() - grown / 2, rest.center().y() - grown / 2, grown, grown);
  painter.setPen(Qt::NoPen);
  if (active) {
    // A soft shadow below it and a thin light along its top.
    for (int ring = 0; ring < 4; ++ring) {
      // Each ring has a quarter of the opacity. They overlap fully in the middle and thin out
      // towards the edge, which makes the shadow soft.
      painter.setBrush(withAlpha(roleColor(ColorRole::shadow, theme), (theme.dark ? 0.24 : 0.16) / 4));
      painter.drawEllipse(thumb.translated(0, 4).adjusted(-ring * 1.5, -ring * 1.5, ring * 1.5, ring * 1.5));
    }
  }
  painter.setBrush(active ? onAccent : roleColor(ColorRole::thumbInactive, theme));
  painter.drawEllipse(thumb);
  if (active) {
    painter.setPen(QPen(withAlpha(onAccent, 0.24), 1));
    painter.setBrush(Qt::NoBrush);
    // From 30 degrees over a span of 120, so the arc is centred on the top of the thumb.
    painter.drawArc(thumb.adjusted(1, 0, -1, 0), 30 * 16, 120 * 16);
  }
  const QRectF glyph = thumb.adjusted(16, 16, -16, -16);
  if (confirmed_) {
    MaterialIcons::paint(painter, glyph, MaterialIcons::check, accent);
  } else if (loading_) {
    painter.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(glyph.adjusted(3, 3, -3, -3), int(shimmer_ * 360 * 16), 270 * 16);
  } else {
    // The icon turns into the forward arrow at the same threshold that mouseReleaseEvent tests, so
    // it shows when letting go would confirm.
    MaterialIcons::paint(painter, glyph, progress() >= kThreshold ? MaterialIcons::arrowForward : icon_,
                         active ? accent : grey.darker(150));
  }
}

void SwipeToConfirm::mousePressEvent(QMouseEvent* event) {
  // Only a press on the thumb starts a drag; a click elsewhere on the track does not make it jump.
  if (!canInteract() || event->button() != Qt::LeftButton || !thumbRect().contains(event->position().toPoint())) return;
  // The thumb can be caught while it slides back, and the drag then goes on from where it was
  // caught.
  back_->stop();
  dragging_ = true;
  pressX_ = event->position().x();
  pressOffset_ = offset_;
}

void SwipeToConfirm::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !canInteract()) return;
  // Measured from the press point, so the thumb keeps its place under the pointer. With a travel
  // of 250, a drag from x 30 to 230 gives offset 200 and progress 0.8, enough to confirm.
  offset_ = std::clamp(pressOffset_ + event->position().x() - pressX_, 0.0, travel());
  update();
}

void SwipeToConfirm::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  // Cleared before the check below, so the drag also ends when the control became inactive
  // meanwhile.
  dragging_ = false;
  if (!canInteract()) return;
  if (progress() >= kThreshold) {
    confirm();
    return;
  }
  back_->stop();
  back_->setStartValue(offset_);
  back_->setEndValue(0.0);
  back_->start();
}

void SwipeToConfirm::confirm() {
  if (confirmed_) return;
  // Must precede updateShimmer, which stops the wave because canInteract is now false; further
  // presses are refused for the same reason.
  confirmed_ = true;
  offset_ = travel();
  updateShimmer();
  update();
  // The check mark stands for 180 ms before the owner is told. With this as context, the timer
  // lapses if the widget is destroyed first.
  QTimer::singleShot(180, this, [self = QPointer<SwipeToConfirm>(this)] {
    if (self) emit self->confirmed();
  });
}

}  // namespace tallora
