#include "features/pos/presentation/customer_display/pos_customer_display_view.h"

#include "core/providers/provider_scope.h"
#include "features/pos/presentation/customer_display/pos_completed_step.h"
#include "features/pos/presentation/customer_display/pos_display_customer_step.h"
#include "features/pos/presentation/customer_display/pos_display_products_step.h"
#include "features/pos/presentation/customer_display/pos_processing_step.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace tallora {

PosCustomerDisplayView::PosCustomerDisplayView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PosCustomerDisplayView"));
  current_ = _buildStep(PosCustomerDisplayState::initial(), Step::customer, this);
}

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
  return new PosDisplayCustomerStep(state, parent);
}

void PosCustomerDisplayView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  subscription_ = container_->listenState(
      posCustomerDisplayProvider, [this](const PosCustomerDisplayState& state) { showState(state); }, true);
}

void PosCustomerDisplayView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (QObject* child : children()) {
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
  next->setGeometry(rect());
  next->show();
  next->raise();
  if (!previous) return;

  auto* group = new QParallelAnimationGroup(this);
  auto* fadeOut = new QGraphicsOpacityEffect(previous);
  previous->setGraphicsEffect(fadeOut);
  auto* out = new QPropertyAnimation(fadeOut, "opacity", group);
  out->setDuration(kTransitionMs);
  out->setStartValue(1.0);
  out->setEndValue(0.0);
  out->setEasingCurve(QEasingCurve::InCubic);
  group->addAnimation(out);

  auto* fadeIn = new QGraphicsOpacityEffect(next);
  fadeIn->setOpacity(0.0);
  next->setGraphicsEffect(fadeIn);
  auto* in = new QPropertyAnimation(fadeIn, "opacity", group);
  in->setDuration(kTransitionMs);
  in->setStartValue(0.0);
  in->setEndValue(1.0);
  in->setEasingCurve(QEasingCurve::OutCubic);
  group->addAnimation(in);

  auto* slide = new QPropertyAnimation(next, "pos", group);
  slide->setDuration(kTransitionMs);
  slide->setStartValue(QPoint(width() * 25 / 1000, 0));
  slide->setEndValue(QPoint(0, 0));
  slide->setEasingCurve(QEasingCurve::OutCubic);
  group->addAnimation(slide);

  const QPointer<PosDisplayStep> leaving(previous);
  const QPointer<PosDisplayStep> entering(next);
  connect(group, &QAbstractAnimation::finished, this, [leaving, entering] {
    if (leaving) leaving->deleteLater();
    // Drawn without an effect once it is in place.
    if (entering) entering->setGraphicsEffect(nullptr);
  });
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace tallora
