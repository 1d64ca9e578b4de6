#pragma once

#include "features/billing/invoice/printing/pos_print_entry_points.h"

#include <QPointer>
#include <QWidget>

namespace tallora {

// The snack bars a printing screen shows, in its window. The screen counts as
// gone once its widget is deleted. Made without a screen (a caller with no
// snack-bar host), it shows nothing and printing still runs.
//   printConfiguredPosInvoice(std::make_shared<PosPrintSnackBars>(this), PosPrinterService::instance(), ...);
class PosPrintSnackBars final : public PosPrintFeedback {
 public:
  static constexpr int progressMilliseconds = 20000;

  explicit PosPrintSnackBars(QWidget* screen) : screen_(screen), hasScreen_(screen != nullptr) {}

  bool isShown() const override { return !hasScreen_ || screen_ != nullptr; }
  QWidget* screen() const override { return screen_; }
  void showProgress(const QString& text) override;
  void showSuccess(const QString& text) override;
  void showConfigurationRequired(const QString& message, bool hideCurrent) override;
  void hideCurrent() override;

 private:
  QPointer<QWidget> screen_;
  bool hasScreen_;
};

}  // namespace tallora
