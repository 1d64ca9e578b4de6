#include "features/pos/presentation/customer_display/pos_customer_display_view.h"

#include "core/providers/provider_scope.h"
#include "features/pos/presentation/customer_display/pos_completed_step.h"
#include "features/pos/presentation/customer_display/pos_display_customer_step.h"
#include "features/pos/presentation/customer_display/pos_display_products_step.h"
#include "features/pos/presentation/customer_display/pos_processing_step.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"

#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QVariantAnimation>

namespace tallora {

namespace {

// The step on its way out as it last looked, fading off over the new one. A
// picture rather than the live step under an opacity effect: a step's content
// fades with an effect of its own, and Qt cannot draw one effect inside another.
class LeavingPicture : public QWidget {
 public:
  LeavingPicture(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void setOpacity(qreal opacity) {
    opacity_ = opacity;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
  qreal opacity_ = 1;
};

}  // namespace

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
  // A picture of the old size would show beside the new layout.
  delete leaving_;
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
  delete leaving_;
  if (!isVisible()) {
    previous->deleteLater();
    return;
  }

  auto* leaving = new LeavingPicture(previous->grab(), this);
  leaving->setGeometry(previous->geometry());
  leaving->show();
  leaving->raise();
  leaving_ = leaving;
  previous->hide();
  previous->deleteLater();

  // Dies with the picture: a change mid-way drops the older picture and fades
  // from the step that was coming in.
  auto* group = new QParallelAnimationGroup(leaving);
  auto* fade = new QVariantAnimation(group);
  fade->setDuration(kTransitionMs);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setEasingCurve(QEasingCurve::OutCubic);
  connect(fade, &QVariantAnimation::valueChanged, leaving,
          [leaving](const QVariant& opacity) { leaving->setOpacity(opacity.toReal()); });
  group->addAnimation(fade);

  auto* slide = new QPropertyAnimation(next, "pos", group);
  slide->setDuration(kTransitionMs);
  slide->setStartValue(QPoint(width() * 25 / 1000, 0));
  slide->setEndValue(QPoint(0, 0));
  slide->setEasingCurve(QEasingCurve::OutCubic);
  group->addAnimation(slide);

  connect(group, &QAbstractAnimation::finished, leaving, &QObject::deleteLater);
  group->start();
}

}  // namespace tallora
