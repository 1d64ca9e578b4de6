#pragma once

#include "features/users/data/models/assignment_option.h"
#include "features/users/domain/entities/admin_user.h"
#include "features/users/domain/entities/new_admin_user.h"
#include "features/users/presentation/widgets/user_form_frame.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tallora {

class AdminUsersRepository;
class ProductFormDropdown;
class ProductFormField;

// "Agregar usuario": names, cédula, e-mail, temporary password and role; for
// a cashier also the establishment and the emission point, loaded here. When
// the user was created but its assignment failed, the box says so and the
// next "Crear usuario" sends only the assignment, through `assign`.
class CreateUserForm : public UserFormFrame {
  Q_OBJECT

 public:
  using Create = std::function<QCoro::Task<>(NewAdminUser)>;
  using Assign = std::function<QCoro::Task<>(QString emissionPointId, QString identification, AdminUser user)>;

  CreateUserForm(std::shared_ptr<AdminUsersRepository> users, Create create, Assign assign, QWidget* parent = nullptr);

  ProductFormField* firstName() const { return firstName_; }
  ProductFormField* lastName() const { return lastName_; }
  ProductFormField* identification() const { return identification_; }
  ProductFormField* email() const { return email_; }
  ProductFormField* password() const { return password_; }
  ProductFormDropdown* role() const { return role_; }
  ProductFormDropdown* establishment() const { return establishment_; }
  ProductFormDropdown* emissionPoint() const { return point_; }
  bool namesSideBySide() const;

  // Loads the establishments and the first one's points.
  void start();

 protected:
  void submit() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> loadEstablishments(QPointer<CreateUserForm> self, std::shared_ptr<AdminUsersRepository> users);
  static QCoro::Task<> loadPoints(QPointer<CreateUserForm> self, std::shared_ptr<AdminUsersRepository> users,
                                  QString establishmentId);
  static QCoro::Task<> send(QPointer<CreateUserForm> self, Create create, Assign assign, NewAdminUser input,
                            std::optional<AdminUser> created);
  void showRole();
  bool isCashier() const;

  std::shared_ptr<AdminUsersRepository> users_;
  Create create_;
  Assign assign_;
  ProductFormField* firstName_;
  ProductFormField* lastName_;
  ProductFormField* identification_;
  ProductFormField* email_;
  ProductFormField* password_;
  ProductFormDropdown* role_;
  QWidget* cashierSection_;
  ProductFormDropdown* establishment_;
  ProductFormDropdown* point_;
  QWidget* names_;
  QString roleCode_ = QStringLiteral("CASHIER");
  std::optional<QString> establishmentId_;
  std::optional<QString> pointId_;
  quint64 pointsLoad_ = 0;
  bool saving_ = false;
  // The user the server created when only its assignment failed.
  std::optional<AdminUser> created_;
};

}  // namespace tallora
