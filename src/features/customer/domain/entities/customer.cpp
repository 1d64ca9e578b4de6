/*
 * Gives customer values their codes, labels, printable texts and hashes. A customer stores its
 * type as the server's code, and fromApiValue turns that into an enum value by searching the same
 * table that code() writes from. The final consumer rule rests on that lookup and in turn decides
 * whether a record may be edited or deleted. The hashes must agree with the defaulted equality of
 * the types.
 */
#include "features/customer/domain/entities/customer.h"

#include "core/text/text_forms.h"

#include <QHashFunctions>

namespace tallora {
namespace customer_identification {

const QList<CustomerIdentificationType>& all() {
  // Built once on first use. fromApiValue searches this list, so a new type must be added here as
  // well as in the switches, or its code will not be recognised.
  static const QList<CustomerIdentificationType> types{
      CustomerIdentificationType::ruc, CustomerIdentificationType::nationalId, CustomerIdentificationType::passport,
      CustomerIdentificationType::finalConsumer, CustomerIdentificationType::foreignIdentification};
  return types;
}

QString code(CustomerIdentificationType type) {
  switch (type) {
    case CustomerIdentificationType::ruc: return QStringLiteral("04");
    case CustomerIdentificationType::nationalId: return QStringLiteral("05");
    case CustomerIdentificationType::passport: return QStringLiteral("06");
    case CustomerIdentificationType::finalConsumer: return QStringLiteral("07");
    case CustomerIdentificationType::foreignIdentification: return QStringLiteral("08");
  }
  // Reached only by a value outside the enumerators. Without a default case, compilers can warn
  // when a new type has no code.
  return QString();
}

QString label(CustomerIdentificationType type) {
  switch (type) {
    case CustomerIdentificationType::ruc: return QStringLiteral("RUC");
    case CustomerIdentificationType::nationalId: return QStringLiteral("Cédula");
    case CustomerIdentificationType::passport: return QStringLiteral("Pasaporte");
    case CustomerIdentificationType::finalConsumer: return QStringLiteral("Consumidor final");
    case CustomerIdentificationType::foreignIdentification: return QStringLiteral("Identificación del exterior");
  }
  return QString();
}

QString name(CustomerIdentificationType type) {
  switch (type) {
    case CustomerIdentificationType::ruc: return QStringLiteral("ruc");
    case CustomerIdentificationType::nationalId: return QStringLiteral("nationalId");
    case CustomerIdentificationType::passport: return QStringLiteral("passport");
    case CustomerIdentificationType::finalConsumer: return QStringLiteral("finalConsumer");
    case CustomerIdentificationType::foreignIdentification: return QStringLiteral("foreignIdentification");
  }
  return QString();
}

QString toString(CustomerIdentificationType type) { return QStringLiteral("CustomerIdentificationType.") + name(type); }

std::optional<CustomerIdentificationType> fromApiValue(const std::optional<QString>& value) {
  if (!value) return std::nullopt;
  const QString trimmed = value->trimmed();
  // Besides ending early, this keeps blank text from matching a type whose code() is empty.
  if (trimmed.isEmpty()) return std::nullopt;
  for (const CustomerIdentificationType type : all()) {
    // The comparison is exact text, not a number: " 05 " gives nationalId after trimming, while
    // "5" gives none.
    if (code(type) == trimmed) return type;
  }
  return std::nullopt;
}

}  // namespace customer_identification

namespace {

QString dateText(const std::optional<QDateTime>& value) {
  return value ? value->toString(Qt::ISODateWithMs) : QStringLiteral("null");
}

}  // namespace

bool Customer::isFinalConsumer() const {
  // Both halves must hold: the reserved identification under type "05" is an ordinary customer,
  // and so is type "07" with another number.
  return identificationType() == CustomerIdentificationType::finalConsumer &&
         identification.trimmed() == kFinalConsumerIdentification;
}

QString Customer::toString() const {
  // The first arg call fills %1 to %9 in one pass, so a "%2" inside a name is not replaced by a
  // later value of that call. The second fills the two places left, %10 and %11.
  return QStringLiteral(
             "Customer(id: %1, name: %2, typeId: %3, identification: %4, address: %5, email: %6, phone: %7, "
             "createdAt: %8, createdBy: %9, updatedAt: %10, updatedBy: %11)")
      .arg(id, name, typeId, identification, address, email, phone, createdAt.toString(Qt::ISODateWithMs), createdBy)
      .arg(dateText(updatedAt), updatedBy.value_or(QStringLiteral("null")));
}

size_t qHash(const Customer& c, size_t seed) {
  // An absent updatedAt hashes as -1. For updatedBy the has_value flag tells an absent text from
  // an empty one, which are unequal but would otherwise add the same value.
  return qHashMulti(seed, c.id, c.name, c.typeId, c.identification, c.address, c.email, c.phone, c.createdAt,
                    c.createdBy, c.updatedAt ? c.updatedAt->toMSecsSinceEpoch() : -1,
                    c.updatedBy.value_or(QString()), c.updatedBy.has_value());
}

QString CustomerResult::toString() const {
  return QStringLiteral(
             "CustomerResult(customers: %1, page: %2, size: %3, totalElements: %4, totalPages: %5, first: %6, "
             "last: %7, numberOfElements: %8)")
      .arg(customers.size())
      .arg(page)
      .arg(size)
      .arg(totalElements)
      .arg(totalPages)
      .arg(boolText(first), boolText(last))
      .arg(numberOfElements);
}

size_t qHash(const CustomerResult& r, size_t seed) {
  size_t list = 0;
  // Each hash seeds the next, so the same customers in another order generally hash differently,
  // as their lists are unequal too. An empty list leaves 0.
  for (const Customer& customer : r.customers) list = qHash(customer, list);
  return qHashMulti(seed, list, r.page, r.size, r.totalElements, r.totalPages, r.first, r.last, r.numberOfElements);
}

QString CustomerCreateData::toString() const {
  return QStringLiteral("CustomerCreateData(name: %1, typeId: %2, identification: %3, address: %4, email: %5, "
                        "phone: %6)")
      .arg(name, typeId, identification, address, email, phone);
}

QString CustomerUpdateData::toString() const {
  return QStringLiteral("CustomerUpdateData(customerId: %1, name: %2, typeId: %3, identification: %4, address: %5, "
                        "email: %6, phone: %7)")
      .arg(customerId, name, typeId, identification, address, email, phone);
}

size_t qHash(const CustomerUpdateData& d, size_t seed) {
  // Covers the same seven fields that equality compares, so equal updates hash alike.
  return qHashMulti(seed, d.customerId, d.name, d.typeId, d.identification, d.address, d.email, d.phone);
}

}  // namespace tallora
