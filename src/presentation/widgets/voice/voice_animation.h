#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>

namespace tallora {

class VoiceTicker;

// A value that runs from 0 to 1 over its cycle and starts again at 0, on the
// ticker's frames. A new cycle carries on from the current value.
class VoiceAnimation final : public QObject {
  Q_OBJECT

 public:
  VoiceAnimation(VoiceTicker* ticker, std::chrono::milliseconds cycle, QObject* parent);
  ~VoiceAnimation() override;

  double value() const { return value_; }
  std::chrono::milliseconds cycle() const { return cycle_; }
  void setCycle(std::chrono::milliseconds cycle) { cycle_ = cycle; }

  // Repeats while running; stopped it keeps its value.
  void setRunning(bool running);
  bool isRunning() const { return running_; }

 signals:
  void valueChanged(double value);

 private:
  void advance(double elapsedMs);

  QPointer<VoiceTicker> ticker_;
  std::chrono::milliseconds cycle_;
  double value_ = 0;
  bool running_ = false;
};

}  // namespace tallora
