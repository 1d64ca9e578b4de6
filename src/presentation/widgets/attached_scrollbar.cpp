/*
 * Lays a scrollbar over its child instead of beside it, so the child keeps the full width. Range
 * changes from the controller and the pointer entering or leaving all lead to updateBar, which
 * decides whether the bar shows.
 */
#include "presentation/widgets/attached_scrollbar.h"

#include "presentation/widgets/scroll_controller.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr int kBarWidth = 10;

}  // namespace

AttachedScrollbar::AttachedScrollbar(const Builder& builder, bool thumbVisibility, QWidget* parent)
    : QWidget(parent), thumbVisibility_(thumbVisibility), bar_(new QScrollBar(Qt::Vertical, this)),
      controller_(new ScrollController(bar_, this)) {
  setObjectName(QStringLiteral("AttachedScrollbar"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The bar and controller already exist here, so the builder can attach its view at once.
  child_ = builder ? builder(controller_, this) : nullptr;
  if (child_) layout->addWidget(child_);
  connect(controller_, &ScrollController::rangeChanged, this, &AttachedScrollbar::updateBar);
  updateBar();
}

void AttachedScrollbar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  bar_->setGeometry(width() - kBarWidth, 0, kBarWidth, height());
  // The child is a sibling created after the bar and would otherwise cover it.
  bar_->raise();
}

void AttachedScrollbar::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  updateBar();
  QWidget::enterEvent(event);
}

void AttachedScrollbar::leaveEvent(QEvent* event) {
  hovered_ = false;
  updateBar();
  QWidget::leaveEvent(event);
}

void AttachedScrollbar::updateBar() {
  const bool scrollable = bar_->maximum() > bar_->minimum();
  bar_->setVisible(scrollable && (thumbVisibility_ || hovered_));
  bar_->raise();
}

}  // namespace tallora
