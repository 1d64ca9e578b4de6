/*
 * Turns the rules for one user and one viewer's role into a popup menu. The constructor asks them
 * once to choose between a working button and a blank space; fillMenu() asks again at each
 * opening, and a picked entry leaves as its code through selected().
 */
#include "features/users/presentation/widgets/user_actions_button.h"

#include "features/users/application/admin_user_rules.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_menu.h"

namespace tallora {
namespace {

char16_t iconOf(const QString& code) {
  if (code == QLatin1String("ASSIGN_EMISSION_POINT")) return MaterialIcons::pointOfSale;
  if (code == QLatin1String("REMOVE_EMISSION_POINT")) return MaterialIcons::linkOff;
  if (code == QLatin1String("RESET_PASSWORD")) return MaterialIcons::lockReset;
  if (code == QLatin1String("ACTIVE")) return MaterialIcons::lockOpen;
  // ASSIGN, REMOVE, RESET and ACTIVE codes are matched above; any other code gets the closed lock.
  return MaterialIcons::lock;
}

}  // namespace

UserActionsButton::UserActionsButton(AdminUser user, QString currentRole, QWidget* parent)
    : QToolButton(parent), user_(std::move(user)), currentRole_(std::move(currentRole)) {
  setObjectName(QStringLiteral("UserActionsButton"));
  setFixedSize(kSide, kSide);
  // Reads the members because the parameters have been moved from. The size is already fixed, so
  // the blank button keeps its place in the row.
  if (AdminUserRules::actions(user_, currentRole_).isEmpty()) {
    setEnabled(false);
    setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    return;
  }
  setToolTip(QStringLiteral("Acciones de usuario"));
  setText(QString(QChar(0xe5d4)));  // more_vert
  setFont(MaterialIcons::font(22));
  setAutoRaise(true);
  setProperty("variant", "icon");
  setCursor(Qt::PointingHandCursor);
  setPopupMode(QToolButton::InstantPopup);
  auto* menu = new AppMenu(this);
  menu->setObjectName(QStringLiteral("UserActionsMenu"));
  setMenu(menu);
  connect(menu, &QMenu::aboutToShow, this, &UserActionsButton::fillMenu);
}

void UserActionsButton::fillMenu() {
  // Without this, each opening would add the same entries again.
  menu()->clear();
  for (const AdminUserRules::Action& action : AdminUserRules::actions(user_, currentRole_)) {
    QAction* entry = menu()->addAction(MaterialIcons::icon(iconOf(action.code), palette().text().color()), action.label);
    // The code is captured by copy, as `action` ends with the loop.
    connect(entry, &QAction::triggered, this, [this, code = action.code] { emit selected(code); });
  }
}

}  // namespace tallora
