/*
 * Builds the chips for a user's role and status. The two factories turn the raw string into a
 * kind, the kind into a hue or colour role, and that into a look with colours for both themes.
 * applyLook then writes the half that fits the surrounding theme into the style sheet. It runs in
 * the constructor, on show and on palette changes, and shownDark_ lets a repeat for the same theme
 * return at once.
 */
#include "features/users/presentation/widgets/user_badge.h"

#include "features/users/application/admin_user_rules.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/theme/tonal_palette.h"

#include <QEvent>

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
  // Reached by inactive and by a value outside the enum, so an unmapped state is shown as refused,
  // not as active.
  return ColorRole::refused;
}

}  // namespace

UserBadge::UserBadge(const QString& text, Look look, QWidget* parent) : QLabel(text, parent), look_(std::move(look)) {
  setTextStyle(this, TextStyle::overline);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  applyLook();
}

void UserBadge::applyLook() {
  // The theme of what holds it: its own colour, which its sheet sets, would tell it wrong.
  const AppThemeData& theme = parentWidget() ? AppTheme::themeOf(parentWidget()) : AppTheme::current();
  // shownDark_ is empty until the first call, so the first look is applied in either theme. It is
  // recorded before setStyleSheet, so a palette change raised by that call returns here instead of
  // recursing.
  if (shownDark_ == theme.dark) return;
  shownDark_ = theme.dark;
  const QString sheet = QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 8px;")
                            .arg(theme.dark ? look_.darkColour : look_.colour, theme.dark ? look_.darkTint : look_.tint);
  setStyleSheet(AppTheme::resolveStyleSheet(sheet, theme));
}

void UserBadge::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) applyLook();
}

void UserBadge::showEvent(QShowEvent* event) {
  // A badge built without a parent took the current theme; by now its holder is known and may have
  // another.
  applyLook();
  QLabel::showEvent(event);
}

UserBadge* UserBadge::role(const QString& role, QWidget* parent) {
  const TonalPalette hue = TonalPalette::of(userRoleHue(AdminUserRules::roleKind(role)));
  const QColor ink = hue.tone(40);
  const QColor darkInk = hue.tone(80);
  return new UserBadge(AdminUserRules::roleLabel(role),
                       {cssColor(ink), cssColor(withAlpha(ink, 0.12)), cssColor(darkInk), cssColor(withAlpha(darkInk, 0.12))},
                       parent);
}

UserBadge* UserBadge::status(const QString& status, QWidget* parent) {
  const ColorRole tone = userStatusRole(AdminUserRules::statusKind(status));
  const QString colour = roleName(tone);
  const QString tint = roleName(softRoleOf(tone));
  // The same role names serve both themes, because applyLook resolves them against the theme at
  // hand.
  return new UserBadge(QString(status).replace(u'_', u' '), {colour, tint, colour, tint}, parent);
}

}  // namespace tallora
