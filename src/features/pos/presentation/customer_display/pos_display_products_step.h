#pragma once

#include "features/pos/presentation/customer_display/pos_display_step.h"

namespace tallora {

// The sale as the customer follows it: "Tu compra" with its lines, and a
// summary bar with the customer, subtotal, IVA, discount and the total.
class PosDisplayProductsStep final : public PosDisplayStep {
  Q_OBJECT

 public:
  explicit PosDisplayProductsStep(PosCustomerDisplayState state, QWidget* parent = nullptr);

  // The sum of quantity × unit price over the lines.
  static double _localSubtotal(const PosCustomerDisplayState& state);

 protected:
  void build(QVBoxLayout* layout, const PosDisplayColors& colors) override;
};

}  // namespace tallora
