/*
 * Raises the snack bars of a print on one screen and remembers in shown_ the one it put up, so
 * that close takes down that bar and leaves another's alone. Progress and success messages replace
 * the current bar.
 */
#include "features/billing/invoice/presentation/widgets/pos_print_snack_bars.h"

#include "presentation/navigation/app_navigator.h"

namespace tallora {

void PosPrintSnackBars::show(SnackBarRequest request) {
  QWidget* before = AppSnackBar::current(screen_);
  AppSnackBar::show(screen_, std::move(request));
  // Unchanged, it waits behind another screen's one.
  if (QWidget* after = AppSnackBar::current(screen_); after != before) shown_ = after;
}

void PosPrintSnackBars::showProgress(const QString& text) {
  if (!isShown() || !screen_) return;
  // Hidden first so the new message need not wait behind it.
  AppSnackBar::hideCurrent(screen_);
  show({.message = text, .busy = true, .durationMs = progressMilliseconds});
}

void PosPrintSnackBars::showSuccess(const QString& text) {
  if (!isShown() || !screen_) return;
  AppSnackBar::hideCurrent(screen_);
  show({.message = text});
}

void PosPrintSnackBars::hideCurrent() {
  if (screen_) AppSnackBar::hideCurrent(screen_);
}

void PosPrintSnackBars::close() {
  closed_ = true;
  if (screen_ && shown_ && AppSnackBar::current(screen_) == shown_) AppSnackBar::hideCurrent(screen_);
}

void PosPrintSnackBars::showConfigurationRequired(const QString& message, bool hideCurrent) {
  if (!isShown() || !screen_) return;
  if (hideCurrent) AppSnackBar::hideCurrent(screen_);
  // The action may be pressed after the screen is gone, so it holds a guarded pointer and not this
  // object; with the screen destroyed it does nothing.
  const QPointer<QWidget> screen = screen_;
  SnackBarRequest::Action configure{QStringLiteral("CONFIGURAR"), [screen] {
                                   AppNavigator* router = screen ? AppNavigator::of(screen) : nullptr;
                                   if (router) router->go(QStringLiteral("/settings"));
                                 }};
  show({.message = message, .action = std::move(configure), .durationMs = std::nullopt});
}

}  // namespace tallora
