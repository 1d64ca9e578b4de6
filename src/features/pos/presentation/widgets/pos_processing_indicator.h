#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tallora {

// The breathing receipt badge of the processing overlay: a green halo that
// swells and fades, a green disc with a receipt, and a small spinner at its
// lower right. Animates only while shown.
class PosProcessingIndicator : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 94;
  static constexpr int kCycleMs = 1500;

  explicit PosProcessingIndicator(QWidget* parent = nullptr);

  bool isAnimating() const;
  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QVariantAnimation* pulse_;
  double phase_ = 0;
};

}  // namespace tallora
