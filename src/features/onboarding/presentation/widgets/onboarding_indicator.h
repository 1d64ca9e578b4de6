#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace tallora {

// One pill per step; the current one is longer and in the active colour.
class OnboardingIndicator : public QWidget {
  Q_OBJECT

 public:
  OnboardingIndicator(int count, QColor activeColor, QWidget* parent = nullptr);

  void setCurrentIndex(int index);
  int currentIndex() const { return current_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int count_;
  int current_ = 0;
  int previous_ = 0;
  QColor active_;
  QVariantAnimation* progress_;
};

}  // namespace tallora
