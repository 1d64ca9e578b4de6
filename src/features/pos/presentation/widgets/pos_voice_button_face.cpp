/*
 * Paints a round voice button with a glow, a turning gradient and an icon for the phase, and
 * passes pointer events on as signals. One looping animation drives turn_, which sets both the
 * gradient's angle and the breathing scale; a short one drives switchProgress_, which brings in a
 * new icon. updateMotion decides whether the loop runs and is called again when the phase,
 * visibility or style changes.
 */
#include "features/pos/presentation/widgets/pos_voice_button_face.h"

#include "features/pos/presentation/widgets/pos_voice_listening_frame.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/progress_ring.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tallora {
namespace {

constexpr char16_t kMicNone = 0xe02a;

}  // namespace

PosVoiceButtonFace::PosVoiceButtonFace(QWidget* parent)
    : QWidget(parent), gradient_(new QVariantAnimation(this)), switch_(new QVariantAnimation(this)),
      spinner_(new ProgressRing(20, ColorRole::onAccent, this)) {
  setObjectName(QStringLiteral("PosPushToTalkButton"));
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
  setAccessibleDescription(QStringLiteral("button"));
  gradient_->setStartValue(0.0);
  gradient_->setEndValue(1.0);
  gradient_->setLoopCount(-1);
  connect(gradient_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    turn_ = value.toDouble();
    update();
  });
  switch_->setStartValue(0.0);
  switch_->setEndValue(1.0);
  switch_->setDuration(200);
  connect(switch_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    switchProgress_ = value.toDouble();
    update();
  });
  spinner_->setGeometry(kInset + (kFace - 20) / 2, kInset + (kFace - 20) / 2, 20, 20);
  // Presses over the spinner reach the face below it.
  spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
  spinner_->hide();
}

bool PosVoiceButtonFace::isTurning() const { return gradient_->state() == QAbstractAnimation::Running; }

bool PosVoiceButtonFace::isSwitching() const { return switch_->state() == QAbstractAnimation::Running; }

void PosVoiceButtonFace::setPhase(PosVoicePhase phase) {
  // Setting the same phase again must not replay the icon's entrance.
  if (phase == phase_) return;
  phase_ = phase;
  spinner_->setVisible(phase == PosVoicePhase::processing);
  if (PosVoiceListeningFrame::animationsAllowed()) {
    switch_->stop();
    switchProgress_ = 0;
    switch_->start();
  }
  // Comes after phase_ is set, so the turn period is read for the new phase.
  updateMotion();
  update();
}

// Affects the painted opacity here; the pointer signals are emitted either way.
void PosVoiceButtonFace::setUsable(bool usable) {
  if (usable == usable_) return;
  usable_ = usable;
  update();
}

void PosVoiceButtonFace::updateMotion() {
  if (!isVisible() || !PosVoiceListeningFrame::animationsAllowed()) {
    gradient_->stop();
    return;
  }
  // A turn already running at the right period is left undisturbed.
  if (gradient_->duration() != turnPeriodMs() || !isTurning()) {
    // The turn keeps its angle when its period changes.
    const double at = turn_;
    gradient_->stop();
    gradient_->setDuration(turnPeriodMs());
    gradient_->start();
    // Has to follow start, which rewinds to 0. With turn_ at 0.25 and a period of 8000 ms it
    // resumes at 2000 ms.
    gradient_->setCurrentTime(static_cast<int>(at * turnPeriodMs()));
  }
}

void PosVoiceButtonFace::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateMotion();
}

void PosVoiceButtonFace::hideEvent(QHideEvent* event) {
  // Stops the repaint ticks while hidden. turn_ keeps its value, so the next show continues from
  // the same angle.
  gradient_->stop();
  QWidget::hideEvent(event);
}

void PosVoiceButtonFace::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::StyleChange) updateMotion();
}

bool PosVoiceButtonFace::event(QEvent* event) {
  // Swallows the event, so no tooltip appears over the button.
  if (event->type() == QEvent::ToolTip) return true;
  return QWidget::event(event);
}

void PosVoiceButtonFace::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  event->accept();
  emit pointerDown();
}

void PosVoiceButtonFace::mouseMoveEvent(QMouseEvent* event) {
  // Reported relative to the face's top left corner, without the inset around it.
  emit pointerMoved(event->position() - QPointF(kInset, kInset));
}

void PosVoiceButtonFace::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  emit pointerUp();
}

void PosVoiceButtonFace::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(usable_ ? 1.0 : 0.45);
  const double tau = 2 * std::numbers::pi;
  // The sine is mapped to 0..1, so the scale swings between 1 and 1.025, peaking at turn_ 0.25.
  const double breath = isActive() ? 1 + 0.025 * (std::sin(tau * turn_) + 1) / 2 : 1.0;
  const QPointF centre(width() / 2.0, height() / 2.0);
  painter.translate(centre);
  painter.scale(breath, breath);
  const double radius = kFace / 2.0;

  // The violet glow under the face.
  QColor glow = BrandGradient::voiceGlow();
  const double glowAlpha = isActive() ? 0.30 : 0.16;
  const double blur = isActive() ? 5.0 : 3.0;
  painter.setPen(Qt::NoPen);
  // Largest ring first, so the smaller ones add up towards the face. While active, ring 3 reaches
  // 6 px beyond the face at alpha 0.075 and ring 1 about 2.7 px at 0.15.
  for (int ring = 3; ring >= 1; --ring) {
    glow.setAlphaF(static_cast<float>(glowAlpha / (ring + 1)));
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(0, 0), radius + ring * blur / 3 + (isActive() ? 1 : 0), radius + ring * blur / 3 + (isActive() ? 1 : 0));
  }

  const double angle = tau * turn_;
  const QPointF axis(std::cos(angle) * radius, std::sin(angle) * radius);
  // The gradient runs across the full diameter, from the axis point to its opposite. As turn_ goes
  // from 0 to 1 the axis makes one full circle, so the loop has no visible seam.
  QLinearGradient fill(axis, -axis);
  fill.setStops(BrandGradient::voiceDisc());
  painter.setBrush(fill);
  painter.drawEllipse(QPointF(0, 0), radius, radius);

  // The spinner child takes the icon's place in this phase.
  if (phase_ == PosVoicePhase::processing) return;
  char16_t icon = kMicNone;
  if (phase_ == PosVoicePhase::confirmed) icon = MaterialIcons::check;
  if (phase_ == PosVoicePhase::error) icon = MaterialIcons::errorOutline;
  if (phase_ == PosVoicePhase::listening) icon = MaterialIcons::mic;
  // OutBack overshoots, so the icon grows from 0.82 to slightly more than full size before
  // settling at 1.
  const double grow = 0.82 + 0.18 * QEasingCurve(QEasingCurve::OutBack).valueForProgress(switchProgress_);
  // Multiplying keeps the dimming of an unusable button: halfway through the switch it gives 0.45
  // * 0.5 = 0.225.
  painter.setOpacity(painter.opacity() * switchProgress_);
  painter.scale(grow, grow);
  MaterialIcons::paint(painter, QRectF(-11.5, -11.5, 23, 23), icon, roleColor(ColorRole::onAccent, this));
}

}  // namespace tallora
