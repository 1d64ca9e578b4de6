#pragma once

#include "features/pos/presentation/widgets/pos_success_check_playback.h"

#include <QWidget>

namespace tallora {

// The green check that opens the sale's success view: after the first frame
// it is shown in, the badge grows in with a small overshoot while a halo
// widens and fades. It plays once; `replay` starts it over for the next sale.
// Where the platform turned its interface animations off it shows the end at
// once.
class PosAnimatedSuccessCheck : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 110;
  static constexpr int kDurationMs = 700;

  explicit PosAnimatedSuccessCheck(QWidget* parent = nullptr);

  // The badge's scale, its opacity and the halo's progress at `t` (0..1) of the animation.
  static double scaleAt(double t);
  static double opacityAt(double t);
  static double haloAt(double t);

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
