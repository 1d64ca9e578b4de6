#pragma once

#include <QWidget>

#include <chrono>

class QPainter;

namespace tallora {

class VoiceAnimation;
class VoiceTicker;

// A picture of the voice conversation drawn frame by frame: its animation
// runs on the ticker only while the widget is shown, every frame repaints
// it, and a theme change repaints it in the new colours. It lets the mouse
// through. Subclasses draw one frame and pick the cycle.
class VoiceAnimatedWidget : public QWidget {
  Q_OBJECT

 public:
  ~VoiceAnimatedWidget() override;

  double animationValue() const;
  std::chrono::milliseconds animationCycle() const;

  // Paints one frame at animation value `t` (benchmarks and tests).
  virtual void paintFrame(QPainter& painter, double t) const = 0;

 protected:
  VoiceAnimatedWidget(VoiceTicker* ticker, std::chrono::milliseconds cycle, QWidget* parent);

  void setAnimationCycle(std::chrono::milliseconds cycle);

  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  VoiceAnimation* animation_;
};

}  // namespace tallora
