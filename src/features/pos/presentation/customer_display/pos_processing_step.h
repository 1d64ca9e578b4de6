#pragma once

#include "features/pos/presentation/customer_display/pos_display_step.h"

namespace tallora {

// Shown while the main window issues the invoice: "Procesando tu compra" with the total.
class PosProcessingStep final : public PosDisplayStep {
  Q_OBJECT

 public:
  explicit PosProcessingStep(PosCustomerDisplayState state, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* layout, const PosDisplayColors& colors) override;
};

}  // namespace tallora
