#pragma once

#include "features/users/domain/entities/admin_user.h"

#include <QCoroTask>
#include <QFrame>

#include <optional>

namespace tallora {

class ProductFormField;

// Asks to confirm a user's new status, with a reason of up to three lines:
// "Reactivar usuario" for "ACTIVE", "Cambiar estado" otherwise.
class UserStatusDialog : public QFrame {
  Q_OBJECT

 public:
  UserStatusDialog(const AdminUser& user, const QString& status, QWidget* parent = nullptr);

  ProductFormField* reasonField() const { return reason_; }

  // The reason typed when confirmed; none when cancelled or dismissed.
  static QCoro::Task<std::optional<QString>> ask(QWidget* context, AdminUser user, QString status);

 signals:
  void confirmed(const QString& reason);
  void cancelled();

 private:
  ProductFormField* reason_;
};

}  // namespace tallora
