/*
 * Lays out one user as a card of two lines. The upper line gives the identity the width that the
 * menu button leaves; the lower one holds the badges and, at the right edge, the emission point.
 * The card keeps no copy of the user: the constructor hands it to the children, and a choice in
 * the menu leaves through actionSelected.
 */
#include "features/users/presentation/widgets/user_card.h"

#include "features/users/presentation/widgets/user_actions_button.h"
#include "features/users/presentation/widgets/user_assignment_label.h"
#include "features/users/presentation/widgets/user_badge.h"
#include "features/users/presentation/widgets/user_identity.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora {

UserCard::UserCard(const AdminUser& user, const QString& currentRole, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("UserCard"));
  // The #UserCard selector matches the object name set above and keeps the border and background
  // off the child widgets.
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("#UserCard { background: @surfaceLowest; border: 1px solid @cardBorder; border-radius: 16px; }"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 12, 10, 12);
  column->setSpacing(10);
  auto* top = new QHBoxLayout;
  top->addWidget(new UserIdentity(user, this), 1);
  auto* actions = new UserActionsButton(user, currentRole, this);
  top->addWidget(actions);
  column->addLayout(top);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(6);
  bottom->addWidget(UserBadge::role(user.role, this));
  bottom->addWidget(UserBadge::status(user.status, this));
  auto* place = new ElidedLabel(user.assignment ? UserAssignmentLabel::textOf(*user.assignment) : QStringLiteral("Sin caja"),
                                this);
  place->setObjectName(QStringLiteral("UserCardPlace"));
  setTextLook(place, user.assignment ? TextLook{TextStyle::caption, TextWeight::bold, ColorRole::authorized}
                                     : TextLook{TextStyle::caption, std::nullopt, ColorRole::onSurfaceVariant});
  place->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The stretch gives the label the rest of the line, which is the width a long text is elided to.
  bottom->addWidget(place, 1);
  column->addLayout(bottom);
  connect(actions, &UserActionsButton::selected, this, &UserCard::actionSelected);
}

}  // namespace tallora
