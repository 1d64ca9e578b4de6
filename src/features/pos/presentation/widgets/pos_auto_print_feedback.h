#pragma once

#include "features/billing/invoice/presentation/widgets/pos_print_snack_bars.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <functional>
#include <memory>

namespace tallora {

// What a sale's automatic ticket print says: as the screen's snack bars,
// except that "no printer configured" is said once a run, through `tell`
// (the screen's own notice with its link to the setting), and never again
// after later sales. A print that failed on a configured printer is said
// every time.
class PosAutoPrintFeedback final : public PosPrintFeedback {
 public:
  PosAutoPrintFeedback(std::shared_ptr<PosPrintSnackBars> bars, std::shared_ptr<PosPrinterReminder> reminder,
                       std::function<void(const QString&)> tell)
      : bars_(std::move(bars)), reminder_(std::move(reminder)), tell_(std::move(tell)) {}

  bool isShown() const override { return bars_->isShown(); }
  QWidget* screen() const override { return bars_->screen(); }
  void showProgress(const QString& text) override { bars_->showProgress(text); }
  void showSuccess(const QString& text) override { bars_->showSuccess(text); }
  void hideCurrent() override { bars_->hideCurrent(); }
  void showConfigurationRequired(const QString& message, bool hideCurrent) override {
    // A failed print (it hides the progress it replaces).
    if (hideCurrent) {
      bars_->showConfigurationRequired(message, hideCurrent);
      return;
    }
    if (reminder_->told) return;
    reminder_->told = true;
    tell_(message);
  }

 private:
  std::shared_ptr<PosPrintSnackBars> bars_;
  std::shared_ptr<PosPrinterReminder> reminder_;
  std::function<void(const QString&)> tell_;
};

}  // namespace tallora
