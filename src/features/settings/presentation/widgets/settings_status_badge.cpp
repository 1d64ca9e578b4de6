/*
 * Shows printer availability as a coloured label, where one flag decides both the text and the
 * colours. The constructor applies the unverified look, so the badge is complete before the first
 * setVerified() call.
 */
#include "features/settings/presentation/widgets/settings_status_badge.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"

namespace tallora {

SettingsStatusBadge::SettingsStatusBadge(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("SettingsStatusBadge"));
  setTextStyle(this, TextStyle::caption, TextWeight::semibold);
  setVerified(false);
}

void SettingsStatusBadge::setVerified(bool verified) {
  const ColorRole tone = verified ? ColorRole::authorized : ColorRole::warning;
  setText(verified ? QStringLiteral("Disponible") : QStringLiteral("Sin verificar"));
  // The sheet receives role names, not fixed colours: the tone for the text and its soft
  // counterpart for the background.
  AppTheme::setThemedStyleSheet(this, QStringLiteral("QLabel#SettingsStatusBadge { color: %1; background: %2;"
                                                     " border-radius: 10px; padding: 3px 10px; }")
                                          .arg(roleName(tone), roleName(softRoleOf(tone))));
}

}  // namespace tallora
