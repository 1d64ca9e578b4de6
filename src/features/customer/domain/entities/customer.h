#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// The tax authority's identification types, in the order lists show them.
enum class CustomerIdentificationType { ruc, nationalId, passport, finalConsumer, foreignIdentification };

namespace customer_identification {

// Every type in declared order.
const QList<CustomerIdentificationType>& all();
// The code sent to and read from the server as a customer's "typeId" ("04" … "08").
QString code(CustomerIdentificationType type);
// What people read ("RUC", "Cédula", …).
QString label(CustomerIdentificationType type);
// The value's name ("ruc", "nationalId", …).
QString name(CustomerIdentificationType type);
// "CustomerIdentificationType.ruc" and so on.
QString toString(CustomerIdentificationType type);
// The type of a trimmed code; none for blank or unknown text ("4" is unknown).
std::optional<CustomerIdentificationType> fromApiValue(const std::optional<QString>& value);

}  // namespace customer_identification

// The anonymous buyer every taxpayer keeps: type "07" with this identification.
inline const QString kFinalConsumerIdentification = QStringLiteral("9999999999999");

// A customer record as the server keeps it.
struct Customer {
  QString id;
  QString name;
  QString typeId;
  QString identification;
  QString address;
  QString email;
  QString phone;
  QDateTime createdAt;
  QString createdBy;
  std::optional<QDateTime> updatedAt;
  std::optional<QString> updatedBy;

  std::optional<CustomerIdentificationType> identificationType() const {
    return customer_identification::fromApiValue(typeId);
  }
  // Type "07" and identification "9999999999999", both compared trimmed.
  bool isFinalConsumer() const;
  bool canEdit() const { return !isFinalConsumer(); }
  bool canDelete() const { return !isFinalConsumer(); }

  QString toString() const;
  bool operator==(const Customer&) const = default;
};

size_t qHash(const Customer& customer, size_t seed = 0);

// One page of customers in the server's order.
struct CustomerResult {
  QList<Customer> customers;
  int page = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;
  int numberOfElements = 0;

  QString toString() const;
  bool operator==(const CustomerResult&) const = default;
};

size_t qHash(const CustomerResult& result, size_t seed = 0);

// What a new customer is created with.
struct CustomerCreateData {
  QString name;
  QString typeId;
  QString identification;
  QString address;
  QString email;
  QString phone;

  QString toString() const;
  bool operator==(const CustomerCreateData&) const = default;
};

// The new values of one customer.
struct CustomerUpdateData {
  QString customerId;
  QString name;
  QString typeId;
  QString identification;
  QString address;
  QString email;
  QString phone;

  QString toString() const;
  bool operator==(const CustomerUpdateData&) const = default;
};

size_t qHash(const CustomerUpdateData& data, size_t seed = 0);

}  // namespace tallora
