/*
 * Runs a progress value once for a widget that paints from it. Both shown and replay lead to
 * scheduleStart, which waits for the event loop before starting; started_ stops a later show from
 * playing it again.
 */
#include "features/pos/presentation/widgets/pos_success_check_playback.h"

#include "presentation/theme/theme_cross_fade.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace tallora {

PosSuccessCheckPlayback::PosSuccessCheckPlayback(QWidget* widget, int durationMs)
    : QObject(widget), widget_(widget), animation_(new QVariantAnimation(this)) {
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setDuration(durationMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    progress_ = value.toDouble();
    widget_->update();
  });
}

bool PosSuccessCheckPlayback::isRunning() const { return animation_->state() == QAbstractAnimation::Running; }

void PosSuccessCheckPlayback::replay() {
  animation_->stop();
  // Cancels a start still queued from before: it carries the old number, say 0, finds 1 and
  // returns.
  ++generation_;
  started_ = false;
  progress_ = 0;
  widget_->update();
  if (widget_->isVisible()) scheduleStart();
}

void PosSuccessCheckPlayback::shown() {
  if (!started_) scheduleStart();
}

void PosSuccessCheckPlayback::scheduleStart() {
  // After the frame that first shows the check, if it is still shown then.
  const int generation = generation_;
  QTimer::singleShot(0, this, [self = QPointer<PosSuccessCheckPlayback>(this), generation] {
    // If the widget is hidden by now, started_ stays false, so the next shown call schedules
    // another start.
    if (!self || self->started_ || self->generation_ != generation || !self->widget_->isVisible()) return;
    self->started_ = true;
    if (interfaceMotionReduced()) {
      self->progress_ = 1;
      self->widget_->update();
    } else {
      self->animation_->start();
    }
  });
}

}  // namespace tallora
