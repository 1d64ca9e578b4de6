#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/customer_display/pos_display_step.h"
#include "features/pos/presentation/notifiers/pos_customer_display_notifier.h"
#include "features/pos/presentation/state/pos_customer_display_state.h"

#include <QPointer>
#include <QWidget>

namespace tallora {

class PosDisplayStep;

// The customer display's body: follows the display's state and shows one of
// its four steps. A new state of the same step updates it in place; a change
// of step cross-fades the two over 450 ms, the new one sliding in from the right.
class PosCustomerDisplayView : public QWidget {
  Q_OBJECT

 public:
  enum class Step { customer, products, processing, completed };
  static constexpr int kTransitionMs = 450;

  explicit PosCustomerDisplayView(QWidget* parent = nullptr);

  // Completed, else processing, else products when there are lines, else customer.
  static Step _resolveStep(const PosCustomerDisplayState& state);
  static PosDisplayStep* _buildStep(const PosCustomerDisplayState& state, Step step, QWidget* parent);

  Step step() const { return step_; }
  PosDisplayStep* currentStep() const { return current_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showState(const PosCustomerDisplayState& state);
  void transitionTo(PosDisplayStep* next);

  QPointer<ProviderContainer> container_;
  ProviderSubscription<std::shared_ptr<PosCustomerDisplayNotifier>> subscription_;
  Step step_ = Step::customer;
  QPointer<PosDisplayStep> current_;
};

}  // namespace tallora
