/*
 * Moves pages sideways by one fractional position, counted in pages. Drags and the animation both
 * feed setPosition, which places the pages and emits currentChanged when the nearest one changes.
 * Releasing a drag picks a target and lets the animation finish the move.
 */
#include "features/onboarding/presentation/widgets/onboarding_pager.h"

#include <QMouseEvent>
#include <QVariantAnimation>

#include <cmath>

namespace tallora {

namespace {
// A swipe longer than this share of the width turns the page even if released early.
constexpr double kTurnShare = 0.2;
}  // namespace

OnboardingPager::OnboardingPager(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("OnboardingPager"));
  animation_->setDuration(kAnimationMilliseconds);
  animation_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setPosition(value.toDouble()); });
}

void OnboardingPager::addPage(QWidget* page) {
  // The pager becomes the page's parent and so owns it.
  page->setParent(this);
  pages_.append(page);
  layoutPages();
}

void OnboardingPager::animateToPage(int index) {
  // Out-of-range targets are clamped, and an empty pager gives 0.
  const double target = std::clamp(index, 0, std::max(0, count() - 1));
  animation_->stop();
  // Starting from the present position lets a slide continue from wherever a drag or an earlier
  // slide left it.
  animation_->setStartValue(position_);
  animation_->setEndValue(target);
  animation_->start();
}

void OnboardingPager::setPosition(double position) {
  position_ = position;
  layoutPages();
  const int nearest = std::clamp(static_cast<int>(std::lround(position_)), 0, std::max(0, count() - 1));
  if (nearest != current_) {
    current_ = nearest;
    emit currentChanged(current_);
  }
}

void OnboardingPager::layoutPages() {
  for (int i = 0; i < count(); ++i) {
    const int x = static_cast<int>(std::lround((i - position_) * width()));
    pages_[i]->setGeometry(x, 0, width(), height());
    // At position 1.3 pages 1 and 2 show; at exactly 1 only page 1 does.
    pages_[i]->setVisible(std::abs(i - position_) < 1.0);
  }
}

void OnboardingPager::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPages();
}

void OnboardingPager::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // A press catches a slide midway, so the drag may start from a fractional position.
  animation_->stop();
  dragging_ = true;
  dragStartX_ = event->position().x();
  dragStartPosition_ = position_;
}

void OnboardingPager::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || width() == 0) return QWidget::mouseMoveEvent(event);
  // Dragging left raises the position: 90 pixels on a width of 300 add 0.3.
  const double moved = (dragStartX_ - event->position().x()) / width();
  setPosition(std::clamp(dragStartPosition_ + moved, 0.0, std::max(0.0, count() - 1.0)));
}

void OnboardingPager::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  const double moved = position_ - dragStartPosition_;
  int target = static_cast<int>(std::lround(position_));
  // From page 0, a release at 0.3 still rounds to 0, so the target is pushed to 1; at 0.15 it
  // slides back, and at 0.6 rounding alone gives 1.
  if (std::abs(moved) >= kTurnShare && target == static_cast<int>(std::lround(dragStartPosition_))) {
    target += moved > 0 ? 1 : -1;
  }
  animateToPage(target);
}

}  // namespace tallora
