#pragma once

#include "features/users/domain/entities/admin_user.h"

#include <QFrame>

#include <optional>

namespace tallora {

// One row of the users table (or, without a user, its header): identity,
// role, emission point, status, last access and the actions menu, in the
// shares 30, 13, 18, 14, 17 and a fixed 44 pixels.
class UserTableRow : public QFrame {
  Q_OBJECT

 public:
  UserTableRow(std::optional<AdminUser> user, const QString& currentRole, QWidget* parent = nullptr);

 signals:
  void actionSelected(const QString& code);
};

}  // namespace tallora
