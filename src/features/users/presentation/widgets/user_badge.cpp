#include "features/users/presentation/widgets/user_badge.h"

#include "features/users/application/admin_user_rules.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"

namespace tallora {
namespace {

QColor userRoleHue(AdminUserRules::RoleKind kind) {
  switch (kind) {
    case AdminUserRules::RoleKind::owner: return UserRoleHues::owner();
    case AdminUserRules::RoleKind::accountant: return UserRoleHues::accountant();
    case AdminUserRules::RoleKind::cashier: return UserRoleHues::cashier();
    case AdminUserRules::RoleKind::other: break;
  }
  return UserRoleHues::other();
}

ColorRole userStatusRole(AdminUserRules::StatusKind kind) {
  switch (kind) {
    case AdminUserRules::StatusKind::active: return ColorRole::authorized;
    case AdminUserRules::StatusKind::pendingVerification: return ColorRole::warning;
    case AdminUserRules::StatusKind::inactive: break;
  }
  return ColorRole::refused;
}

}  // namespace

UserBadge::UserBadge(const QString& text, const QString& colour, const QString& tint, QWidget* parent)
    : QLabel(text, parent) {
  setTextStyle(this, TextStyle::overline);
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 8px;").arg(colour, tint));
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

UserBadge* UserBadge::role(const QString& role, QWidget* parent) {
  const QColor hue = userRoleHue(AdminUserRules::roleKind(role));
  return new UserBadge(AdminUserRules::roleLabel(role), cssColor(hue), cssColor(withAlpha(hue, 0.12)), parent);
}

UserBadge* UserBadge::status(const QString& status, QWidget* parent) {
  const ColorRole tone = userStatusRole(AdminUserRules::statusKind(status));
  return new UserBadge(QString(status).replace(u'_', u' '), roleName(tone), roleName(softRoleOf(tone)), parent);
}

}  // namespace tallora
