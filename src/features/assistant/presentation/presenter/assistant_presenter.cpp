#include "features/assistant/presentation/presenter/assistant_presenter.h"

#include "core/providers/provider_scope.h"
#include "features/assistant/presentation/presenter/assistant_desktop_host.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"

#include <algorithm>

namespace tallora {

using namespace Qt::StringLiterals;

QSizeF AssistantPresenter::desktopSize(QSizeF window) {
  const qreal w = window.width();
  qreal width = 0;
  if (w >= 1600) {
    width = 720;
  } else if (w >= 1200) {
    width = 680;
  } else if (w >= 900) {
    width = 620;
  } else {
    width = std::clamp(0.8 * w, 520.0, 720.0);
  }
  const qreal height = std::clamp(0.86 * window.height(), 500.0, 860.0);
  return {width, height};
}

// Phone platforms would get a bottom sheet; this desktop build always opens the dialog.
QCoro::Task<> AssistantPresenter::show(QWidget* context) {
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  if (!container) co_return;
  QWidget* host = OverlayHost::of(context);
  auto* panel = new AssistantDesktopHost(*container);
  auto* dialog = new BarrierDialog(host, panel, true);
  dialog->setObjectName(u"AssistantDialog"_s);
  // The theme's barrier, deepened to 42 %: the assistant takes the whole attention.
  dialog->setBarrier(withAlpha(roleColor(ColorRole::barrier, AppTheme::themeOf(host)), 0.42), kInset);
  // The dialog follows the window's size while it is open.
  dialog->setPanelSizer([](QSize window) { return desktopSize(QSizeF(window)).toSize(); });
  co_await openUntilClosed(dialog);
}

}  // namespace tallora
