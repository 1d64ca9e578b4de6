#pragma once

#include <QWidget>

namespace tallora {

// The carousel's backdrop: a soft gradient with three blurred accent glows.
class OnboardingBackground : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingBackground(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // One blurred glow of `diameter` centred at `centre`.
  static void paintGlowBlob(QPainter& painter, QPointF centre, double diameter, QColor colour);
};

}  // namespace tallora
