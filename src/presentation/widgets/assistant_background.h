#pragma once

#include <QWidget>

class QScrollArea;

namespace tallora {

// The assistant's translucent decorative background: a soft diagonal
// gradient with two glows, in the light or dark colours of the theme it is
// shown in, drawn at `opacity` behind its children.
class AssistantBackground : public QWidget {
  Q_OBJECT

 public:
  explicit AssistantBackground(double opacity = 1.0, QWidget* parent = nullptr);

  // Fills `background` with a frameless scroll area that lets the gradient
  // show through; the caller sets what it scrolls (parented to its viewport).
  static QScrollArea* addScrollArea(AssistantBackground* background);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double opacity_;
};

}  // namespace tallora
