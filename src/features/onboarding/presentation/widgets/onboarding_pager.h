#pragma once

#include <QList>
#include <QWidget>

class QVariantAnimation;

namespace tallora {

// A horizontal, swipeable row of pages, one page wide. The current page is the
// one nearest the centre, so it changes half-way through a swipe.
class OnboardingPager : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAnimationMilliseconds = 350;

  explicit OnboardingPager(QWidget* parent = nullptr);

  void addPage(QWidget* page);
  int count() const { return static_cast<int>(pages_.size()); }
  int currentIndex() const { return current_; }
  double position() const { return position_; }

  // Slides to a page over 350 ms.
  void animateToPage(int index);
  QVariantAnimation* animation() const { return animation_; }

 signals:
  void currentChanged(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setPosition(double position);
  void layoutPages();

  QList<QWidget*> pages_;
  double position_ = 0;
  int current_ = 0;
  QVariantAnimation* animation_;
  bool dragging_ = false;
  double dragStartX_ = 0;
  double dragStartPosition_ = 0;
};

}  // namespace tallora
