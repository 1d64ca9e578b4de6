/*
 * Shows the account panel in a modal bottom sheet and passes each choice back to the caller. The
 * panel's actions are made before the panel exists, so they share one guarded pointer that the
 * sheet's builder fills in when it runs. A choice reads that pointer, closes the sheet through it
 * and then calls back, without waiting for the coroutine to finish.
 */
#include "features/auth/presentation/widgets/app_account_bottom_sheet.h"

#include "features/auth/presentation/widgets/account_dropdown.h"
#include "features/auth/presentation/widgets/app_account_menu.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/app_bottom_sheet.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace tallora {

QCoro::Task<> AppAccountBottomSheet::show(QList<Session> accounts, std::optional<QString> currentTenantId,
                                          QWidget* context, QString fullName,
                                          std::function<void(const Session&)> onSelectAccount,
                                          std::function<void()> onAddAccount, std::function<void()> onLogout,
                                          std::function<void()> onProfile) {
  const QString trimmed = fullName.trimmed();
  const QString displayName = trimmed.isEmpty() ? QStringLiteral("Usuario") : trimmed;
  const QString initials = AppAccountMenu::initialsOf(trimmed);
  // The panel is known only once built; its actions close the sheet that holds it.
  const auto panel = std::make_shared<QPointer<QWidget>>();
  // The shared holder is copied here, not the widget, which is still null at this point. If the
  // panel is already destroyed the pointer reads null: closing is skipped and the callback still
  // runs.
  const auto closeThen = [panel](std::function<void()> callback) {
    return [panel, callback] {
      if (*panel) AppBottomSheet::close(*panel);
      if (callback) callback();
    };
  };
  AccountDropdownActions actions{
      .selectAccount =
          [panel, onSelectAccount](const Session& chosen) {
            if (*panel) AppBottomSheet::close(*panel);
            if (onSelectAccount) onSelectAccount(chosen);
          },
      .profile = closeThen(onProfile),
      .addAccount = closeThen(onAddAccount),
      .logout = closeThen(onLogout),
      .privacy = {},
      .terms = {},
  };
  // Captures by value, so the builder keeps its own copies of the names, accounts and actions. The
  // shared holder is the link back to the actions above.
  AppBottomSheet::Builder builder = [=]() -> QWidget* {
    // The panel's gradient fades into the accent's tint: an opaque surface
    // beneath keeps the tabs from showing through the sheet.
    auto* surface = new QFrame;
    surface->setObjectName(QStringLiteral("AccountSheetSurface"));
    // The object name in the selector keeps the background and the rounded corners off other
    // frames inside the panel.
    AppTheme::setThemedStyleSheet(surface, QStringLiteral("QFrame#AccountSheetSurface { background: @surfaceLowest;"
                                                          " border-top-left-radius: 20px; border-top-right-radius: 20px; }"));
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(0, 0, 0, 0);
    auto* dropdown = new AccountDropdown(displayName, initials, accounts, currentTenantId, actions);
    // Lifts any width limits of the dropdown so the layout can stretch it across the sheet.
    dropdown->setMinimumWidth(0);
    dropdown->setMaximumWidth(QWIDGETSIZE_MAX);
    column->addWidget(dropdown);
    *panel = surface;
    return surface;
  };
  co_await AppBottomSheet::show(context, std::move(builder));
}

}  // namespace tallora
