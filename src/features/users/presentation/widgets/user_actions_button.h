#pragma once

#include "features/users/domain/entities/admin_user.h"

#include <QToolButton>

namespace tallora {

// The row's menu of user actions, its entries built each time it opens; an
// empty 40-pixel space where the viewer may not act on the user.
class UserActionsButton : public QToolButton {
  Q_OBJECT

 public:
  static constexpr int kSide = 40;

  UserActionsButton(AdminUser user, QString currentRole, QWidget* parent = nullptr);

 signals:
  void selected(const QString& code);

 private:
  void fillMenu();

  AdminUser user_;
  QString currentRole_;
};

}  // namespace tallora
