#pragma once

#include <QPushButton>

namespace tallora {

// The carousel's main button: accent fill with an arrow, lifting a little on
// hover and shrinking slightly while pressed.
class OnboardingButton : public QPushButton {
  Q_OBJECT

 public:
  explicit OnboardingButton(const QString& label, QWidget* parent = nullptr);

  bool isHovered() const { return hovered_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool hovered_ = false;
};

}  // namespace tallora
