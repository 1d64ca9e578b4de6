#pragma once

#include <QPushButton>

namespace tallora {

class ProgressRing;

// "Iniciar sesión": full width, in the accent colour; while loading it is
// disabled and shows a small progress ring instead of its label.
class LoginButton : public QPushButton {
  Q_OBJECT

 public:
  explicit LoginButton(QWidget* parent = nullptr);

  void setLoading(bool loading);
  bool isLoading() const { return loading_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ProgressRing* ring_;
  bool loading_ = false;
};

}  // namespace tallora
