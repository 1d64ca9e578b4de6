#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tallora {

// The processing overlay's progress bar: a rounded track 4 high with a green
// segment, 30 % of its width, sliding from the left end to the right end and
// starting over. Animates only while shown.
class PosProcessingProgress : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCycleMs = 1700;
  static constexpr double kSegmentShare = 0.30;

  explicit PosProcessingProgress(QWidget* parent = nullptr);

  bool isAnimating() const;
  // Left edge of the segment for the eased position `t` (0 … 1) on a bar `width` wide.
  static double segmentLeft(double width, double t) { return (width - width * kSegmentShare) * t; }

  QSize sizeHint() const override { return {240, 4}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QVariantAnimation* slide_;
  double position_ = 0;
};

}  // namespace tallora
