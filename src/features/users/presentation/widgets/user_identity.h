#pragma once

#include "features/users/domain/entities/admin_user.h"

#include <QWidget>

namespace tallora {

// A user's round initial, full name and e-mail, each on one elided line.
class UserIdentity : public QWidget {
  Q_OBJECT

 public:
  explicit UserIdentity(const AdminUser& user, QWidget* parent = nullptr);

  // The avatar's letter: the full name's first character in capitals, or "?".
  static QString initialOf(const AdminUser& user);
};

}  // namespace tallora
