#pragma once

#include "features/billing/invoice/application/printing/pos_print_entry_points.h"
#include "presentation/widgets/app_snack_bar.h"

#include <QPointer>
#include <QWidget>

namespace tallora {

// The snack bars a printing screen shows, in its window. The screen counts as
// gone once its widget is deleted or `close` was called. Made without a screen
// (a caller with no snack-bar host), it shows nothing and printing still runs.
//   printConfiguredPosInvoice(std::make_shared<PosPrintSnackBars>(this), PosPrinterService::instance(), ...);
class PosPrintSnackBars final : public PosPrintFeedback {
 public:
  static constexpr int progressMilliseconds = 20000;

  explicit PosPrintSnackBars(QWidget* screen) : screen_(screen), hasScreen_(screen != nullptr) {}

  bool isShown() const override { return !closed_ && (!hasScreen_ || screen_ != nullptr); }
  QWidget* screen() const override { return screen_; }
  void showProgress(const QString& text) override;
  void showSuccess(const QString& text) override;
  void showConfigurationRequired(const QString& message, bool hideCurrent) override;
  void hideCurrent() override;
  // The screen's moment is over (its sale ended): takes away the snack bar
  // these put on screen, if it is still there, and shows nothing more; the
  // print itself goes on.
  void close();

 private:
  void show(SnackBarRequest request);

  QPointer<QWidget> screen_;
  bool hasScreen_;
  bool closed_ = false;
  // The last snack bar of these that came on screen.
  QPointer<QWidget> shown_;
};

}  // namespace tallora
