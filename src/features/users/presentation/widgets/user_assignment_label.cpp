/*
 * Shows a user's establishment and point as a coloured tile, or a muted text when there is no
 * assignment.
 */
#include "features/users/presentation/widgets/user_assignment_label.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tallora {

UserAssignmentLabel::UserAssignmentLabel(const AdminUser& user, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  if (!user.assignment) {
    auto* none = new QLabel(QStringLiteral("Sin asignar"), this);
    none->setProperty("textRole", "muted");
    row->addWidget(none);
    // The stretch takes the spare width, keeping the text at the left.
    row->addStretch(1);
    return;
  }
  auto* tile = new QLabel(this);
  tile->setObjectName(QStringLiteral("UserAssignmentTile"));
  tile->setTextFormat(Qt::RichText);
  // Rich text lets the icon and the words use different fonts in one label. The codes are escaped
  // so that a "<" in them shows as text instead of starting a tag.
  tile->setText(QStringLiteral("<span style=\"font-family:'%1'; font-size:14px\">%2</span>&nbsp;%3")
                    .arg(MaterialIcons::fontFamily(), MaterialIcons::glyph(MaterialIcons::pointOfSale),
                         textOf(*user.assignment).toHtmlEscaped()));
  AppTheme::setThemedStyleSheet(tile, QStringLiteral("color: @authorized; background: @authorizedSoft; border-radius: 8px;"
                                                     " padding: 3px 8px; font-weight: 600;"));
  row->addWidget(tile);
  row->addStretch(1);
}

// Codes "001" and "002" give "Est. 001 · Caja 002"; the result is plain text, so a rich-text
// caller must escape it.
QString UserAssignmentLabel::textOf(const UserEmissionAssignment& assignment) {
  return QStringLiteral("Est. ") + assignment.establishmentCode + QStringLiteral(" · Caja ") + assignment.emissionPointCode;
}

}  // namespace tallora
