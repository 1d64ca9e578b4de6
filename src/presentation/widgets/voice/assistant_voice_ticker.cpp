/*
 * Sends out the time between frames while at least one animation holds a claim. Acquire and
 * release count the claims, the first starting the frames and the last stopping them. Frames come
 * from a precise timer, or from a Clock once driveFrom has been called.
 */
#include "presentation/widgets/voice/assistant_voice_ticker.h"

#include "core/time/clock.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tallora {

AssistantVoiceTicker::AssistantVoiceTicker(QWidget* host) : QObject(host), host_(host) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &AssistantVoiceTicker::onTimer);
}

AssistantVoiceTicker::~AssistantVoiceTicker() = default;

void AssistantVoiceTicker::driveFrom(Clock& clock) {
  const bool wasTicking = isTicking();
  // The old source must stop first, because start returns early while anything ticks. The claims
  // are untouched.
  stop();
  clock_ = &clock;
  if (wasTicking) start();
}

void AssistantVoiceTicker::acquire() {
  if (running_++ == 0) start();
}

void AssistantVoiceTicker::release() {
  if (running_ > 0 && --running_ == 0) stop();
}

bool AssistantVoiceTicker::isTicking() const { return timer_.isActive() || clockFrame_ != nullptr; }

std::chrono::milliseconds AssistantVoiceTicker::frameInterval() const {
  const QScreen* screen = host_ ? host_->screen() : nullptr;
  const double rate = screen ? screen->refreshRate() : 60.0;
  // Rounded to whole milliseconds: 60 Hz gives 17 and 144 Hz gives 7. The lower bound of 1 keeps
  // the interval from becoming 0.
  return std::chrono::milliseconds(std::max<qint64>(1, std::llround(1000.0 / (rate > 1 ? rate : 60.0))));
}

void AssistantVoiceTicker::start() {
  // Without interface animations the views stand still on their current frame.
  if (isTicking() || interfaceMotionReduced()) return;
  if (clock_) {
    lastClockMs_ = clock_->now().toMSecsSinceEpoch();
    scheduleClockFrame();
  } else {
    elapsed_.start();
    timer_.start(frameInterval());
  }
}

void AssistantVoiceTicker::stop() {
  timer_.stop();
  clockFrame_.reset();
}

void AssistantVoiceTicker::onTimer() {
  // Checked on each timeout, so turning motion off also halts a timer that is already running.
  if (interfaceMotionReduced()) {
    stop();
    return;
  }
  const qint64 nanos = elapsed_.nsecsElapsed();
  elapsed_.start();
  emit frame(static_cast<double>(nanos) / 1e6);
}

void AssistantVoiceTicker::scheduleClockFrame() {
  clockFrame_ = clock_->startTimer(frameInterval(), [this] {
    const qint64 now = clock_->now().toMSecsSinceEpoch();
    const qint64 since = now - lastClockMs_;
    lastClockMs_ = now;
    // Scheduled before the signal: a listener that releases the last claim then clears this
    // handle, while scheduling afterwards would set a new one with no claim left.
    scheduleClockFrame();
    emit frame(static_cast<double>(since));
  });
}

}  // namespace tallora
