#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tallora {

// The glowing, turning border drawn around the whole point of sale while the
// push-to-talk listens. It covers its parent, lets every pointer event through
// and is hidden from accessibility. It fades in and out in 160 ms (at once
// when the platform asks for reduced motion) and turns once every 2200 ms
// while listening and animations are allowed.
class PosVoiceListeningFrame : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFadeMs = 160;
  static constexpr int kTurnMs = 2200;

  explicit PosVoiceListeningFrame(QWidget* parent);

  void setListening(bool listening);
  bool isListening() const { return listening_; }
  bool isTurning() const;
  double opacity() const { return opacity_; }

  // Whether the platform lets the interface animate.
  static bool animationsAllowed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void updateMotion();

  bool listening_ = false;
  double opacity_ = 0;
  double turn_ = 0;
  QVariantAnimation* fade_;
  QVariantAnimation* motion_;
};

}  // namespace tallora
