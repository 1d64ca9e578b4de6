#pragma once

#include "features/pos/presentation/widgets/pos_success_check_playback.h"

#include <QWidget>

namespace tallora {

// The check of the narrow sale's completed view: after the first frame it is
// shown in, the pale disc grows in with a small overshoot, the green check
// pops up inside it a moment later, and a halo widens and fades behind them,
// all in 900 ms. It plays once; `replay` starts it over for the next sale.
// Where the platform turned its interface animations off it shows the end at
// once.
class PosCompletedSuccessCheck : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 100;
  static constexpr int kDurationMs = 900;

  // One frame of the animation at `t` (0..1).
  struct Frame {
    double circleScale = 0;
    double checkScale = 0;
    double checkOpacity = 0;
    double haloScale = 0;
    double haloOpacity = 0;
  };
  static Frame frameAt(double t);

  explicit PosCompletedSuccessCheck(QWidget* parent = nullptr);

  // 0 before it starts, 1 once it has finished.
  double progress() const { return playback_->progress(); }
  bool isRunning() const { return playback_->isRunning(); }
  // Back to the start; plays again after the next frame it is shown in.
  void replay() { playback_->replay(); }

  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  PosSuccessCheckPlayback* playback_;
};

}  // namespace tallora
