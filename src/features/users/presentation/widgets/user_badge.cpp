#include "features/users/presentation/widgets/user_badge.h"

#include "features/users/application/admin_user_rules.h"

#include <QColor>

namespace tallora {

UserBadge::UserBadge(const QString& text, const QString& colour, QWidget* parent) : QLabel(text, parent) {
  const QColor c(colour);
  setStyleSheet(QStringLiteral("color: %1; background: rgba(%2,%3,%4,31); border-radius: 8px; padding: 3px 8px;"
                               " font-size: 11px; font-weight: 700;")
                    .arg(colour)
                    .arg(c.red())
                    .arg(c.green())
                    .arg(c.blue()));
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

UserBadge* UserBadge::role(const QString& role, QWidget* parent) {
  return new UserBadge(AdminUserRules::roleLabel(role), AdminUserRules::roleColour(role), parent);
}

UserBadge* UserBadge::status(const QString& status, QWidget* parent) {
  return new UserBadge(QString(status).replace(u'_', u' '), AdminUserRules::statusColour(status), parent);
}

}  // namespace tallora
