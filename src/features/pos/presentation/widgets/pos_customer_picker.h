#pragma once

#include "core/providers/provider_container.h"
#include "features/customer/domain/entities/customer.h"
#include "features/pos/presentation/notifiers/pos_flow_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tallora {

class Clock;
class ErrorCard;
class PosCustomerCard;
class PosCustomerSearch;

// Where the cashier chooses the sale's customer: by identification, as the
// final consumer, or by registering one that does not exist yet. The lookup
// belongs to the sale flow; the picker shows one outcome at a time (the
// customer found, the identification nobody has, or a message) and what the
// cashier may do next. Nothing fails towards its opener.
//
// `chosen` carries the customer the cashier took; `closeRequested` asks the
// host to close without one (the close button, or leaving for the customer
// form, which then opens over `navigator`).
class PosCustomerPicker : public QWidget {
  Q_OBJECT

 public:
  // How long the picker's own closing takes before the customer form opens.
  static constexpr std::chrono::milliseconds kFormDelay{220};

  explicit PosCustomerPicker(ProviderContainer* container, QWidget* parent = nullptr);

  // The widget the customer form opens over once the picker has closed.
  void setNavigator(QWidget* navigator) { navigator_ = navigator; }

  PosCustomerSearch* search() const { return search_; }
  QPushButton* finalConsumerButton() const { return finalConsumer_; }
  QToolButton* closeButton() const { return close_; }
  PosCustomerCard* card() const { return card_; }
  QPushButton* selectButton() const { return select_; }
  QPushButton* registerButton() const { return register_; }
  QProgressBar* progress() const { return progress_; }

  // What is shown: the message, the found customer's header, the unregistered sentence.
  std::optional<QString> errorMessage() const { return error_; }
  std::optional<Customer> foundCustomer() const { return found_; }
  std::optional<QString> unregisteredIdentification() const { return unregistered_; }
  QString foundTitle() const;
  QString unregisteredText() const;

  void searchIdentification(const QString& identification);
  void selectFinalConsumer();
  void select(const Customer& customer);
  void registerCustomer();

  // The identification type a typed identification suggests for the form:
  // ten digits a cédula, thirteen a RUC, anything else none.
  static std::optional<CustomerIdentificationType> identificationTypeOf(const QString& identification);

 signals:
  void chosen(const tallora::Customer& customer);
  void closeRequested();
  // The content changed its height.
  void contentChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> runSearch(QPointer<PosCustomerPicker> self, std::shared_ptr<PosFlowNotifier> flow,
                                 QString identification);
  static QCoro::Task<> runFinalConsumer(QPointer<PosCustomerPicker> self, std::shared_ptr<PosFlowNotifier> flow);
  static QCoro::Task<> runRegistration(QPointer<QWidget> navigator, std::shared_ptr<PosFlowNotifier> flow,
                                       Clock* clock, QString identification,
                                       std::optional<CustomerIdentificationType> type);
  void clearOutcome();
  void render();

  ProviderContainer* container_;
  ProviderSubscription<std::shared_ptr<PosFlowNotifier>> subscription_;
  QPointer<QWidget> navigator_;
  QToolButton* close_;
  PosCustomerSearch* search_;
  QPushButton* finalConsumer_;
  QLabel* finalConsumerTitle_;
  QProgressBar* progress_;
  ErrorCard* errorCard_;
  QWidget* foundSection_;
  QLabel* foundTitle_;
  PosCustomerCard* card_;
  QPushButton* select_;
  QWidget* unregisteredSection_;
  QLabel* unregisteredText_;
  QPushButton* register_;

  std::optional<QString> unregistered_;
  std::optional<Customer> found_;
  std::optional<QString> error_;
};

}  // namespace tallora
