/*
 * Builds one line of the users table: captions when no user is given, that user's data otherwise.
 * Both branches fill the same layout with the same shares and end in a column for the menu button,
 * which keeps the captions over their values. The shares are written out in each branch, so a
 * change in one has to be made in the other too. In a data row the menu's choice leaves through
 * actionSelected.
 */
#include "features/users/presentation/widgets/user_table_row.h"

#include "features/users/application/admin_user_rules.h"
#include "features/users/presentation/widgets/user_actions_button.h"
#include "features/users/presentation/widgets/user_assignment_label.h"
#include "features/users/presentation/widgets/user_badge.h"
#include "features/users/presentation/widgets/user_identity.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/table_share_cell.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tallora {
namespace {

// Keeps a badge at its own width, as the stretch takes the rest of the cell. The holder has no
// parent until the caller adds it to a layout.
QWidget* leftAligned(QWidget* content) {
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(content);
  row->addStretch(1);
  return holder;
}

}  // namespace

UserTableRow::UserTableRow(std::optional<AdminUser> user, const QString& currentRole, QWidget* parent)
    : QFrame(parent) {
  const bool header = !user;
  setObjectName(header ? QStringLiteral("UserTableHeader") : QStringLiteral("UserTableRow"));
  // Has the row repainted as the pointer enters or leaves, which the :hover rule below relies on;
  // the header has no such rule.
  setAttribute(Qt::WA_Hover, !header);
  AppTheme::setThemedStyleSheet(this, header ? QStringLiteral("#UserTableHeader { background: @accentSoft; border-radius: 10px; }")
                                             : QStringLiteral("#UserTableRow:hover { background: @accentFaint; }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, header ? 10 : 8, 12, header ? 10 : 8);
  row->setSpacing(16);
  if (header) {
    // The shares total 92, not 100, so they are proportions rather than percentages: USUARIO
    // weighs 30 of 92, about a third.
    for (const auto& [title, share] : {std::pair{"USUARIO", 30}, std::pair{"ROL", 13}, std::pair{"PUNTO DE EMISIÓN", 18},
                                       std::pair{"ESTADO", 14}, std::pair{"ÚLTIMO ACCESO", 17}}) {
      QLabel* heading = textLabel(QString::fromUtf8(title),
                                  {TextStyle::overline, TextWeight::heavy, ColorRole::onSurfaceVariant}, this);
      QFont font = heading->font();
      font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
      heading->setFont(font);
      addShareCell(row, heading, share);
    }
    // The actions button's column, so that the captions share the width as the rows' cells do.
    auto* actionsColumn = new QWidget(this);
    actionsColumn->setFixedWidth(UserActionsButton::kSide);
    row->addWidget(actionsColumn);
    row->addSpacing(4);
    // The header ends here, since the cells below dereference the user.
    return;
  }
  addShareCell(row, new UserIdentity(*user, this), 30);
  // The badge has no parent yet, so it starts with the current theme and checks again when it is
  // shown.
  addShareCell(row, leftAligned(UserBadge::role(user->role)), 13);
  addShareCell(row, new UserAssignmentLabel(*user, this), 18);
  addShareCell(row, leftAligned(UserBadge::status(user->status)), 14);
  auto* access = new ElidedLabel(AdminUserRules::lastAccess(*user), this);
  access->setObjectName(QStringLiteral("UserLastAccess"));
  addShareCell(row, access, 17);
  auto* actions = new UserActionsButton(*user, currentRole, this);
  row->addWidget(actions, 0);
  row->addSpacing(4);
  connect(actions, &UserActionsButton::selected, this, &UserTableRow::actionSelected);
}

}  // namespace tallora
