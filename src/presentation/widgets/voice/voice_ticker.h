#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>

namespace tallora {

class Clock;
class TimerHandle;

// The frames of the voice animations: one per refresh of the screen the host
// widget shows on, while at least one animation runs and the platform has
// not turned interface animations off. `driveFrom` hands the frames to a
// clock instead, which tests and benchmarks step.
class VoiceTicker final : public QObject {
  Q_OBJECT

 public:
  explicit VoiceTicker(QWidget* host);
  ~VoiceTicker() override;

  // Frames from now on come from `clock`'s timers, at the display's interval.
  void driveFrom(Clock& clock);

  // An animation started or stopped running; frames come while any runs.
  void acquire();
  void release();
  bool isTicking() const;

  std::chrono::milliseconds frameInterval() const;

 signals:
  // Milliseconds since the previous frame.
  void frame(double elapsedMs);

 private:
  void start();
  void stop();
  void onTimer();
  void scheduleClockFrame();

  QPointer<QWidget> host_;
  QTimer timer_;
  QElapsedTimer elapsed_;
  Clock* clock_ = nullptr;
  std::unique_ptr<TimerHandle> clockFrame_;
  qint64 lastClockMs_ = 0;
  int running_ = 0;
};

}  // namespace tallora
