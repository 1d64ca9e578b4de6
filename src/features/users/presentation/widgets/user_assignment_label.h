#pragma once

#include "features/users/domain/entities/admin_user.h"

#include <QWidget>

namespace tallora {

// "Sin asignar", or a small green tile "Est. 001 · Caja 002".
class UserAssignmentLabel : public QWidget {
  Q_OBJECT

 public:
  explicit UserAssignmentLabel(const AdminUser& user, QWidget* parent = nullptr);

  static QString textOf(const UserEmissionAssignment& assignment);
};

}  // namespace tallora
