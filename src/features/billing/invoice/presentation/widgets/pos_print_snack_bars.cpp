#include "features/billing/invoice/presentation/widgets/pos_print_snack_bars.h"

#include "presentation/navigation/app_navigator.h"
#include "presentation/widgets/app_snack_bar.h"

namespace tallora {

void PosPrintSnackBars::showProgress(const QString& text) {
  if (!screen_) return;
  AppSnackBar::hideCurrent(screen_);
  AppSnackBar::show(screen_, {.message = text, .busy = true, .durationMs = progressMilliseconds});
}

void PosPrintSnackBars::showSuccess(const QString& text) {
  if (!screen_) return;
  AppSnackBar::hideCurrent(screen_);
  AppSnackBar::show(screen_, {.message = text});
}

void PosPrintSnackBars::hideCurrent() {
  if (screen_) AppSnackBar::hideCurrent(screen_);
}

void PosPrintSnackBars::showConfigurationRequired(const QString& message, bool hideCurrent) {
  if (!screen_) return;
  if (hideCurrent) AppSnackBar::hideCurrent(screen_);
  const QPointer<QWidget> screen = screen_;
  SnackBarRequest::Action configure{QStringLiteral("CONFIGURAR"), [screen] {
                                   AppNavigator* router = screen ? AppNavigator::of(screen) : nullptr;
                                   if (router) router->go(QStringLiteral("/settings"));
                                 }};
  AppSnackBar::show(screen_, {.message = message, .action = std::move(configure), .durationMs = std::nullopt});
}

}  // namespace tallora
