#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

#include <functional>

namespace tallora::testing {

// While it lives, every animation runs on a clock the test moves, one frame's
// time a step, with the event loop turned between steps: an animation shows
// each of its frames however slow the machine is. On the wall clock a loaded
// machine may skip from an animation's first frame straight to its last.
class SteppedAnimations final : public QAnimationDriver {
 public:
  static constexpr qint64 kFrameMs = 16;

  SteppedAnimations() { install(); }
  ~SteppedAnimations() override { uninstall(); }
  SteppedAnimations(const SteppedAnimations&) = delete;
  SteppedAnimations& operator=(const SteppedAnimations&) = delete;

  qint64 elapsed() const override { return elapsed_; }

  // Steps frame by frame while `moving` holds; false if it still holds after
  // `maxFrames` (a minute of frames).
  [[nodiscard]] bool runWhile(const std::function<bool()>& moving, int maxFrames = 3750) {
    for (int frame = 0; frame < maxFrames && moving(); ++frame) step();
    return !moving();
  }

  // One frame: what the last one posted (layouts, the start of an animation)
  // is taken first, then the clock moves on.
  void step() {
    QCoreApplication::processEvents();
    elapsed_ += kFrameMs;
    if (isRunning()) advance();
    QCoreApplication::processEvents();
  }

 protected:
  void start() override {
    elapsed_ = 0;
    QAnimationDriver::start();
  }

 private:
  qint64 elapsed_ = 0;
};

}  // namespace tallora::testing
