/*
 * Counts the running voice animations and emits frames while the count is above zero. The default
 * source is a repeating timer measured in nanoseconds; with a Clock, each frame schedules the next
 * one. Both report the time that really passed, so a late frame moves the animations further
 * instead of slowing them.
 */
#include "presentation/widgets/voice/voice_ticker.h"

#include "core/time/clock.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tallora {

VoiceTicker::VoiceTicker(QWidget* host) : QObject(host), host_(host) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &VoiceTicker::onTimer);
}

// Defined here because the unique_ptr needs the full TimerHandle type, which the header only
// declares.
VoiceTicker::~VoiceTicker() = default;

void VoiceTicker::driveFrom(Clock& clock) {
  const bool wasTicking = isTicking();
  stop();
  clock_ = &clock;
  if (wasTicking) start();
}

void VoiceTicker::acquire() {
  if (running_++ == 0) start();
}

void VoiceTicker::release() {
  // The first test keeps a surplus release from taking the count below zero, which would make the
  // next acquire miss its start.
  if (running_ > 0 && --running_ == 0) stop();
}

bool VoiceTicker::isTicking() const { return timer_.isActive() || clockFrame_ != nullptr; }

std::chrono::milliseconds VoiceTicker::frameInterval() const {
  const QScreen* screen = host_ ? host_->screen() : nullptr;
  const double rate = screen ? screen->refreshRate() : 60.0;
  // A missing host or screen, or a rate of 1 or less, counts as 60 Hz, which gives 17 ms.
  return std::chrono::milliseconds(std::max<qint64>(1, std::llround(1000.0 / (rate > 1 ? rate : 60.0))));
}

void VoiceTicker::start() {
  // Without interface animations the views stand still on their current frame.
  if (isTicking() || interfaceMotionReduced()) return;
  if (clock_) {
    // Sets the baseline anew, so time spent stopped does not count towards the first frame.
    lastClockMs_ = clock_->now().toMSecsSinceEpoch();
    scheduleClockFrame();
  } else {
    elapsed_.start();
    timer_.start(frameInterval());
  }
}

void VoiceTicker::stop() {
  timer_.stop();
  clockFrame_.reset();
}

void VoiceTicker::onTimer() {
  if (interfaceMotionReduced()) {
    stop();
    return;
  }
  // Read in nanoseconds to keep fractions of a millisecond: 16,700,000 becomes 16.7.
  const qint64 nanos = elapsed_.nsecsElapsed();
  elapsed_.start();
  emit frame(static_cast<double>(nanos) / 1e6);
}

void VoiceTicker::scheduleClockFrame() {
  clockFrame_ = clock_->startTimer(frameInterval(), [this] {
    const qint64 now = clock_->now().toMSecsSinceEpoch();
    const qint64 since = now - lastClockMs_;
    lastClockMs_ = now;
    scheduleClockFrame();
    emit frame(static_cast<double>(since));
  });
}

}  // namespace tallora
