#pragma once

#include "features/pos/presentation/customer_display/pos_display_step.h"

namespace tallora {

// The customer display's first step: the purchase progress (1 "Cliente"
// active) over either the greeting of the chosen customer or, with none yet,
// the promotional card and "Esperando cliente".
class PosDisplayCustomerStep final : public PosDisplayStep {
  Q_OBJECT

 public:
  explicit PosDisplayCustomerStep(PosCustomerDisplayState state, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* layout, const PosDisplayColors& colors) override;
  // Another customer, or none, cross-fades in over 350 ms.
  int fadeInMs(const PosCustomerDisplayState& previous, const PosCustomerDisplayState& next) const override;
};

}  // namespace tallora
