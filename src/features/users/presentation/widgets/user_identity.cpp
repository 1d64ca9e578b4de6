/*
 * Shows who a user is: a round initial on the left and, in the remaining width, the name over a
 * smaller, muted e-mail.
 */
#include "features/users/presentation/widgets/user_identity.h"

#include "presentation/theme/app_theme.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

UserIdentity::UserIdentity(const AdminUser& user, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserIdentity"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* avatar = new QLabel(initialOf(user), this);
  // The style sheet's radius of 18 is half this side, which makes the square a circle; the two
  // have to change together.
  avatar->setFixedSize(36, 36);
  avatar->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(avatar, QStringLiteral("background: @accentSoft; color: @accentText; border-radius: 18px;"
                                                       " font-weight: 700;"));
  row->addWidget(avatar);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* name = new ElidedLabel(user.fullName(), this);
  name->setObjectName(QStringLiteral("UserIdentityName"));
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  auto* email = new ElidedLabel(user.email, this);
  email->setProperty("textRole", "muted");
  QFont small = email->font();
  // Scales the font the label already has: 10 points become 8.8.
  small.setPointSizeF(small.pointSizeF() * 0.88);
  email->setFont(small);
  texts->addWidget(name);
  texts->addWidget(email);
  // The stretch hands the texts all the width beside the avatar, and that is the width they are
  // elided to.
  row->addLayout(texts, 1);
}

QString UserIdentity::initialOf(const AdminUser& user) {
  const QString name = user.fullName();
  return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

}  // namespace tallora
