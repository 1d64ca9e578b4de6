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
class QToolButton;

namespace tallora {

class ProductFormDropdown;
class ProductFormField;

// Creates a customer or edits one through the shared customer list: the
// identification type and number (with the tax authority's lookup for a
// RUC), name, address, e-mail and phone, checked when saved, with the
// server's message and field errors shown from the list's state. It emits
// `finished` once: with the saved customer, or none when closed.
class CustomerForm : public QWidget {
  Q_OBJECT

 public:
  // Characters a name or company name may have (the tax authority's longest).
  static constexpr int kNameMaxLength = 300;

  CustomerForm(std::shared_ptr<CustomersNotifier> customers, std::optional<Customer> customer = std::nullopt,
               std::optional<QString> initialIdentification = std::nullopt,
               std::optional<CustomerIdentificationType> initialIdentificationType = std::nullopt,
               QWidget* parent = nullptr);

  // The message of a field for its text, or none: the checks made on saving
  // (the identification's is customerIdentificationError).
  static std::optional<QString> emailError(const QString& text);
  static std::optional<QString> requiredError(const QString& text);

  CustomerIdentificationType selectedType() const { return type_; }
  // Checks every field; true when all pass.
  bool validate();
  void submit();
  void lookupSri();

 signals:
  void finished(const std::optional<tallora::Customer>& saved);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> runLookup(QPointer<CustomerForm> self, std::shared_ptr<CustomersNotifier> customers,
                                 QString ruc);
  static QCoro::Task<> runSave(QPointer<CustomerForm> self, std::shared_ptr<CustomersNotifier> customers,
                               std::optional<Customer> edited, CustomerCreateData data);
  void applySriLookup(const SriTaxpayerLookup& lookup);
  void onTypeChosen(CustomerIdentificationType type);
  void onIdentificationChanged();
  void configureIdentification();
  void render();
  void relayout();
  void close(const std::optional<Customer>& saved);
  bool isSaving() const;

  std::shared_ptr<CustomersNotifier> customers_;
  std::optional<Customer> customer_;
  CustomerIdentificationType type_;
  bool closed_ = false;
  QList<std::pair<QString, ProductFormField*>> fields_;
  ProductFormDropdown* typeField_;
  ProductFormField* identification_;
  ProductFormField* name_;
  ProductFormField* address_;
  ProductFormField* email_;
  ProductFormField* phone_;
  QPushButton* lookupButton_;
  QFrame* sriError_;
  QLabel* sriErrorText_;
  QFrame* saveError_;
  QLabel* saveErrorText_;
  QPushButton* cancel_;
  QPushButton* primary_;
  QToolButton* closeButton_;
  QWidget* identityRow_;
  QWidget* contactRow_;
  QWidget* actionsRow_;
};

// Opens the customer form as a dialog from a window width of 700, as a bottom
// sheet below it, and completes with the saved customer or none.
class CustomerFormPresenter {
 public:
  static QCoro::Task<std::optional<Customer>> show(QWidget* context, std::optional<Customer> customer = std::nullopt,
                                                   std::optional<QString> initialIdentification = std::nullopt,
                                                   std::optional<CustomerIdentificationType> initialIdentificationType =
                                                       std::nullopt);
};

}  // namespace tallora

Q_DECLARE_METATYPE(tallora::Customer)
