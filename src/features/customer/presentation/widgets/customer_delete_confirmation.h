#pragma once

#include "features/customer/domain/entities/customer.h"
#include "features/customer/presentation/notifiers/customers_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;

namespace tallora {

enum class CustomerDeleteConfirmationPresentation { dialog, bottomSheet };

// Shows the customer to delete, deletes it through the shared list and shows
// the list's progress and error. Emits `deleted` once the customer is gone
// and `cancelled` when "Cancelar" is pressed. The final consumer cannot be
// deleted from here.
class CustomerDeleteConfirmation : public QWidget {
  Q_OBJECT

 public:
  CustomerDeleteConfirmation(std::shared_ptr<CustomersNotifier> customers, Customer customer,
                             CustomerDeleteConfirmationPresentation presentation, QWidget* parent = nullptr);

  void confirm();

 signals:
  void deleted();
  void cancelled();

 private:
  static QCoro::Task<> runDelete(QPointer<CustomerDeleteConfirmation> self,
                                 std::shared_ptr<CustomersNotifier> customers, QString id);
  void render();

  std::shared_ptr<CustomersNotifier> customers_;
  Customer customer_;
  QFrame* error_;
  QLabel* errorText_;
  QPushButton* cancel_;
  QPushButton* delete_;
};

class CustomerDeletePresenter {
 public:
  // True once deleted; none when cancelled or dismissed, and at once for the
  // final consumer, which shows nothing.
  static QCoro::Task<std::optional<bool>> show(QWidget* context, Customer customer);
};

}  // namespace tallora
