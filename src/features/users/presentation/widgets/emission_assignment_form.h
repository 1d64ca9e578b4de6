/*
 * Declares a form that loads its own choices but leaves saving to a callback, so the owner decides
 * what an assignment request does.
 */
#pragma once

#include "features/users/data/models/assignment_option.h"
#include "features/users/domain/entities/admin_user.h"
#include "features/users/presentation/widgets/user_form_frame.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tallora {

class AdminUsersRepository;
class ProductFormDropdown;
class ProductFormField;

// "Punto de emisión": the user's identification, establishment and emission
// point, starting from the user's current assignment where it is offered.
class EmissionAssignmentForm : public UserFormFrame {
  Q_OBJECT

 public:
  using Submit = std::function<QCoro::Task<>(QString emissionPointId, QString identification)>;

  // `user` is copied into the form and read as the starting assignment; the form does not update
  // it after saving.
  EmissionAssignmentForm(std::shared_ptr<AdminUsersRepository> users, AdminUser user, Submit onSubmit, QWidget* parent = nullptr);

  ProductFormField* identification() const { return identification_; }
  ProductFormDropdown* establishment() const { return establishment_; }
  ProductFormDropdown* emissionPoint() const { return point_; }
  // True from construction until the establishments' reply, whether that succeeds or fails.
  bool isLoadingEstablishments() const { return loadingEstablishments_; }

  void start();

 protected:
  void submit() override;

 private:
  // Static, with the form as a QPointer, so that a coroutine can outlive the widget and notice it.
  static QCoro::Task<> loadEstablishments(QPointer<EmissionAssignmentForm> self, std::shared_ptr<AdminUsersRepository> users);
  static QCoro::Task<> loadPoints(QPointer<EmissionAssignmentForm> self, std::shared_ptr<AdminUsersRepository> users,
                                  QString establishmentId);
  static QCoro::Task<> send(QPointer<EmissionAssignmentForm> self, Submit onSubmit, QString pointId,
                            QString identification);
  void setLoading(bool loading);

  std::shared_ptr<AdminUsersRepository> users_;
  AdminUser user_;
  Submit onSubmit_;
  QWidget* progress_;
  QWidget* fields_;
  ProductFormField* identification_;
  ProductFormDropdown* establishment_;
  ProductFormDropdown* point_;
  std::optional<QString> establishmentId_;
  // Empty while points load, after a failed load or when none are offered; submit() needs it set.
  std::optional<QString> pointId_;
  // Number of the latest points load; a reply carrying an older number is ignored.
  quint64 pointsLoad_ = 0;
  bool loadingEstablishments_ = true;
  bool saving_ = false;
};

}  // namespace tallora
