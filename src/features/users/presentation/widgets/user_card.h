#pragma once

#include "features/users/domain/entities/admin_user.h"

#include <QFrame>

namespace tallora {

// A user in the narrow list: identity and menu, then the badges and the
// emission point ("Sin caja" without one).
class UserCard : public QFrame {
  Q_OBJECT

 public:
  UserCard(const AdminUser& user, const QString& currentRole, QWidget* parent = nullptr);

 signals:
  void actionSelected(const QString& code);
};

}  // namespace tallora
