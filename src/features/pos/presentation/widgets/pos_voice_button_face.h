#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tallora {

class ProgressRing;

// What the push-to-talk is doing, in the order the button walks through it.
enum class PosVoicePhase { idle, listening, processing, confirmed, error };

// The push-to-talk's round face: a 48 × 48 disc of the accent blue, violet,
// purple and cyan whose gradient turns (once per 1800 ms while listening or
// processing, 4200 ms otherwise; still under reduced motion), a violet glow,
// a slight breath while active and the phase's icon. It reports the raw
// pointer: press, every move relative to the face, release.
class PosVoiceButtonFace : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFace = 48;
  // Room around the face for its glow.
  static constexpr int kInset = 6;

  explicit PosVoiceButtonFace(QWidget* parent = nullptr);

  void setPhase(PosVoicePhase phase);
  void setUsable(bool usable);
  PosVoicePhase phase() const { return phase_; }
  bool isActive() const { return phase_ == PosVoicePhase::listening || phase_ == PosVoicePhase::processing; }
  int turnPeriodMs() const { return isActive() ? 1800 : 4200; }
  bool isTurning() const;
  // The icon of a new phase is still fading in.
  bool isSwitching() const;

  QSize sizeHint() const override { return {kFace + 2 * kInset, kFace + 2 * kInset}; }

 signals:
  void pointerDown();
  // Where the pointer is, relative to the face's top-left corner.
  void pointerMoved(QPointF position);
  void pointerUp();

 protected:
  // Its tooltip names the phase but is never shown by hovering.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void updateMotion();

  PosVoicePhase phase_ = PosVoicePhase::idle;
  bool usable_ = true;
  double turn_ = 0;
  double switchProgress_ = 1;
  QVariantAnimation* gradient_;
  QVariantAnimation* switch_;
  ProgressRing* spinner_;
};

}  // namespace tallora
