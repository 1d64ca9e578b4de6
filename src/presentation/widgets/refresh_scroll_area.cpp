/*
 * Turns a pull at the top of a scroll area into one run of a coroutine action. Wheel turns add up
 * in pulled_ and a left-button drag is measured from pressY_; both end in triggerRefresh, which
 * sets running_ and starts run detached. When the action completes, run clears running_ and emits
 * refreshFinished.
 */
#include "presentation/widgets/refresh_scroll_area.h"

#include "core/async/detached.h"
#include "presentation/widgets/load_state_view.h"

#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QWheelEvent>

namespace tallora {
namespace {

// Two wheel notches, or 80 pixels of drag, make a pull.
constexpr int kWheelPull = 240;
constexpr int kDragPull = 80;

}  // namespace

RefreshScrollArea::RefreshScrollArea(Action onRefresh, QWidget* parent)
    : QScrollArea(parent), onRefresh_(std::move(onRefresh)), bar_(LoadStateView::busyLine(this, 3)) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bar_->setObjectName(QStringLiteral("RefreshScrollAreaBar"));
  bar_->hide();
}

void RefreshScrollArea::triggerRefresh() {
  if (running_ || !onRefresh_) return;
  running_ = true;
  bar_->show();
  bar_->raise();
  runDetached(run(this, onRefresh_));
}

// Static, with both arguments held by value in the coroutine frame, so the action outlives the
// widget if that is destroyed during the wait.
QCoro::Task<> RefreshScrollArea::run(QPointer<RefreshScrollArea> self, Action action) {
  co_await action();
  if (!self) co_return;
  self->running_ = false;
  self->bar_->hide();
  emit self->refreshFinished();
}

void RefreshScrollArea::wheelEvent(QWheelEvent* event) {
  const bool atTop = verticalScrollBar()->value() <= verticalScrollBar()->minimum();
  if (atTop && event->angleDelta().y() > 0) {
    // Two notches of 120 reach 240 and refresh; a turn downwards or away from the top starts the
    // sum again.
    pulled_ += event->angleDelta().y();
    if (pulled_ >= kWheelPull) {
      pulled_ = 0;
      triggerRefresh();
    }
    event->accept();
    return;
  }
  pulled_ = 0;
  QScrollArea::wheelEvent(event);
}

void RefreshScrollArea::mousePressEvent(QMouseEvent* event) {
  // -1 marks a press that began below the top, which cannot become a pull.
  pressY_ = verticalScrollBar()->value() <= verticalScrollBar()->minimum() ? event->position().toPoint().y() : -1;
  QScrollArea::mousePressEvent(event);
}

void RefreshScrollArea::mouseMoveEvent(QMouseEvent* event) {
  if (pressY_ >= 0 && (event->buttons() & Qt::LeftButton) && event->position().toPoint().y() - pressY_ >= kDragPull) {
    // One press gives at most one refresh.
    pressY_ = -1;
    triggerRefresh();
  }
  QScrollArea::mouseMoveEvent(event);
}

void RefreshScrollArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // The bar is in no layout, so its width is set by hand.
  bar_->setGeometry(0, 0, width(), 3);
}

}  // namespace tallora
