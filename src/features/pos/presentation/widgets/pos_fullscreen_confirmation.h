#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace tallora {

// The full-height sheet that holds the sale's confirmation. It follows a
// vertical pull of its content: released at kDismissDistance or beyond, or
// flung at kDismissVelocity or faster, it slides out (180 ms) and closes;
// otherwise it settles back (220 ms). A new pull while it settles takes it
// over from where it is. Once closing starts nothing else moves it, so
// `closed` is emitted exactly once.
class PosFullscreenConfirmation : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kDismissDistance = 150;
  static constexpr double kDismissVelocity = 900;
  static constexpr int kSettleMs = 220;
  static constexpr int kDismissMs = 180;

  explicit PosFullscreenConfirmation(QWidget* parent = nullptr);

  // The sheet's content; the sheet takes it and moves it with the pull.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

  double offset() const { return offset_; }
  bool isSettling() const { return settling_; }
  bool isClosing() const { return closing_; }
  // 1 − 0.12 × the pulled fraction of the height, never below 0.88.
  double contentOpacity() const;

  void dragStart();
  void dragUpdate(double dy);
  // `velocity` downwards in pixels per second, 0 when unknown.
  void dragEnd(double velocity);
  // Closes at once, without animation.
  void close();

 signals:
  void closed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setOffset(double offset);
  void resetPosition();
  void dismissFromDrag();
  void finish();

  QWidget* content_ = nullptr;
  QGraphicsOpacityEffect* fade_ = nullptr;
  QVariantAnimation* animation_;
  double offset_ = 0;
  bool settling_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

}  // namespace tallora
