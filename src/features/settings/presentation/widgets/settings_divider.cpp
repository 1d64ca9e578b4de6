/*
 * Builds a divider from a frame fixed at one pixel high, with a style sheet tied to its object
 * name that replaces the frame's border.
 */
#include "features/settings/presentation/widgets/settings_divider.h"

#include "presentation/theme/app_theme.h"

#include <QFrame>

namespace tallora {

QFrame* settingsDivider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName(QStringLiteral("SettingsDivider"));
  line->setFixedHeight(1);
  AppTheme::setThemedStyleSheet(line, QStringLiteral("QFrame#SettingsDivider { background: @divider; border: none; }"));
  return line;
}

}  // namespace tallora
