#pragma once

#include "features/pos/presentation/customer_display/pos_display_step.h"

class QVariantAnimation;

namespace tallora {

// The purchase is done: the check scales in, "¡Gracias por tu compra!" and the total.
class PosCompletedStep final : public PosDisplayStep {
  Q_OBJECT

 public:
  static constexpr int kAnimationMs = 750;

  explicit PosCompletedStep(PosCustomerDisplayState state, QWidget* parent = nullptr);

  // The one entrance animation of this step (0 → 1).
  QVariantAnimation* animation() const { return animation_; }

 protected:
  void build(QVBoxLayout* layout, const PosDisplayColors& colors) override;
  void showEvent(QShowEvent* event) override;

 private:
  QVariantAnimation* animation_;
  QWidget* check_ = nullptr;
  QWidget* body_ = nullptr;
};

}  // namespace tallora
