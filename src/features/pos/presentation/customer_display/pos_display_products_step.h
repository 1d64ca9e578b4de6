#pragma once

#include "features/pos/presentation/customer_display/pos_display_step.h"

namespace tallora {

// The sale as the customer follows it: "Tu compra" with its lines, and a
// summary bar with the customer, subtotal, IVA, discount and the total. The
// bar is one row where the window is wide enough for it; otherwise the
// customer, the sums and the total stack, each whole. In a short window the
// header, the lines and the summary take their tightest sizes, so a sale of a
// few lines is seen whole without scrolling.
class PosDisplayProductsStep final : public PosDisplayStep {
  Q_OBJECT

 public:
  explicit PosDisplayProductsStep(PosCustomerDisplayState state, QWidget* parent = nullptr);

  // The sum of quantity × unit price over the lines.
  static double _localSubtotal(const PosCustomerDisplayState& state);

 protected:
  void build(QVBoxLayout* layout, const PosDisplayColors& colors) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* summaryBar(bool oneRow, const PosDisplayColors& colors) const;
  // Below 560 logical pixels of height (the window's least is 480).
  bool tight() const { return height() < 560; }

  // The width the summary needs as one row, and whether it was built so.
  int oneRowNeeds_ = 0;
  bool oneRow_ = true;
  bool builtTight_ = false;
};

}  // namespace tallora
