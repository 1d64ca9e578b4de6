/*
 * Follows the display's state and swaps the step widget on show. States arrive through the
 * subscription made in showEvent(); showState() resolves each to a step and either hands it to the
 * current widget or builds a new one for transitionTo(). The steps are children without a layout,
 * so their geometry is set by hand on every resize and transition. The step value and the current
 * widget must change together, since the next state is compared with them.
 */
#include "features/pos/presentation/customer_display/pos_customer_display_view.h"

#include "core/providers/provider_scope.h"
#include "features/pos/presentation/customer_display/pos_completed_step.h"
#include "features/pos/presentation/customer_display/pos_display_customer_step.h"
#include "features/pos/presentation/customer_display/pos_display_products_step.h"
#include "features/pos/presentation/customer_display/pos_processing_step.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QPropertyAnimation>

namespace tallora {

PosCustomerDisplayView::PosCustomerDisplayView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PosCustomerDisplayView"));
  // Matches the initial value of `step_`, so there is a step to show before any state arrives, or
  // when no scope is found.
  current_ = _buildStep(PosCustomerDisplayState::initial(), Step::customer, this);
}

// The order is the rule: a completed sale that still has its items, or is still marked as
// processing, shows the completed step.
PosCustomerDisplayView::Step PosCustomerDisplayView::_resolveStep(const PosCustomerDisplayState& state) {
  if (state.isCompleted) return Step::completed;
  if (state.isProcessing) return Step::processing;
  if (state.hasItems()) return Step::products;
  return Step::customer;
}

PosDisplayStep* PosCustomerDisplayView::_buildStep(const PosCustomerDisplayState& state, Step step, QWidget* parent) {
  switch (step) {
    case Step::customer: return new PosDisplayCustomerStep(state, parent);
    case Step::products: return new PosDisplayProductsStep(state, parent);
    case Step::processing: return new PosProcessingStep(state, parent);
    case Step::completed: return new PosCompletedStep(state, parent);
  }
  // Reached only by a value outside the enum.
  return new PosDisplayCustomerStep(state, parent);
}

void PosCustomerDisplayView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A container already found means the subscription exists. Without a scope the next show tries
  // again.
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  subscription_ = container_->listenState(
      posCustomerDisplayProvider, [this](const PosCustomerDisplayState& state) { showState(state); }, true);
}

void PosCustomerDisplayView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (QObject* child : children()) {
    // Includes a replaced step still waiting for its deferred deletion.
    if (auto* step = qobject_cast<PosDisplayStep*>(child)) step->setGeometry(rect());
  }
}

void PosCustomerDisplayView::showState(const PosCustomerDisplayState& state) {
  const Step next = _resolveStep(state);
  if (current_ && next == step_) {
    current_->setState(state);
    return;
  }
  step_ = next;
  transitionTo(_buildStep(state, next, this));
}

void PosCustomerDisplayView::transitionTo(PosDisplayStep* next) {
  PosDisplayStep* previous = current_;
  current_ = next;
  // The step on its way out fades as a picture over the new one. Under an
  // opacity effect of its own, its content's fade would be an effect inside
  // another, which Qt leaves undrawn.
  const bool fades = previous && isVisible();
  if (fades) crossFadeFromCurrentLook(this, kTransitionMs, QEasingCurve::OutCubic);
  // Only after the picture is taken, which needs the old step still visible. The deletion waits
  // for the event loop, so code still running in the old step can finish.
  if (previous) {
    previous->hide();
    previous->deleteLater();
  }
  // Not raised: it stays under the picture, made after it.
  next->setGeometry(rect());
  next->show();
  if (!fades) return;

  // Owned by the step it moves, so a step replaced in mid-slide takes its animation with it.
  auto* slide = new QPropertyAnimation(next, "pos", next);
  slide->setDuration(kTransitionMs);
  // Starts 2.5% of the width to the right: 25 pixels in a view 1000 wide.
  slide->setStartValue(QPoint(width() * 25 / 1000, 0));
  slide->setEndValue(QPoint(0, 0));
  slide->setEasingCurve(QEasingCurve::OutCubic);
  slide->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace tallora
