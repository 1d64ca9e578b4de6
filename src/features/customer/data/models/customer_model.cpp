/*
 * Turns the server's customer JSON into models, and models back into JSON. Reading goes through
 * small helpers that return a value or throw a FormatException, so a reader stops at the first bad
 * key and no half-filled model gets out. A page reads its rows with the customer reader, and
 * toEntity then hands rows and page numbers to the domain types. The writing side checks nothing:
 * blank texts go out as they are.
 */
#include "features/customer/data/models/customer_model.h"

#include "core/errors/app_errors.h"
#include "core/json/page_reader.h"

#include <QJsonArray>

namespace tallora {
namespace {

QString quoted(const QString& key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

// A missing key, null, a number and blank text fail alike, since value() gives an undefined value
// for a missing key and only strings pass. The trimming serves the test alone.
QString requiredText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isString() || value.toString().trimmed().isEmpty()) {
    throw FormatException(QStringLiteral("CustomerModel: el campo ") + quoted(key) + QStringLiteral(" es obligatorio."));
  }
  return value.toString();
}

// An ISO 8601 instant; one with a zone or an offset is kept in UTC, one
// without is local time.
std::optional<QDateTime> parseInstant(const QString& text) {
  QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  // An offset changes the clock reading but not the instant: 10:00 at -05:00 becomes 15:00 UTC.
  // toJson then writes it with a "Z", while a local time is written without a suffix.
  if (parsed.timeSpec() != Qt::LocalTime) parsed = parsed.toUTC();
  return parsed;
}

QDateTime requiredInstant(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isString() || value.toString().trimmed().isEmpty()) {
    throw FormatException(QStringLiteral("CustomerModel: el campo ") + quoted(key) +
                          QStringLiteral(" debe contener una fecha válida."));
  }
  const std::optional<QDateTime> parsed = parseInstant(value.toString());
  if (!parsed) {
    throw FormatException(QStringLiteral("CustomerModel: el campo ") + quoted(key) +
                          QStringLiteral(" contiene una fecha inválida."));
  }
  return *parsed;
}

// A missing key, null, a number or blank text all mean no date. Text that is present but does not
// parse still throws, so a damaged date is not taken for an absent one.
std::optional<QDateTime> optionalInstant(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isString() || value.toString().trimmed().isEmpty()) return std::nullopt;
  const std::optional<QDateTime> parsed = parseInstant(value.toString());
  if (!parsed) {
    throw FormatException(QStringLiteral("CustomerModel: fecha nullable inválida: \"") + value.toString() +
                          QStringLiteral("\"."));
  }
  return parsed;
}

// Stricter than optionalInstant: a value of another kind, such as a number, throws here. Blank
// text becomes none, so toJson writes it back as null.
std::optional<QString> optionalText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) throw FormatException(QStringLiteral("CustomerModel: se esperaba un String nullable."));
  if (value.toString().trimmed().isEmpty()) return std::nullopt;
  return value.toString();
}

}  // namespace

CustomerModel CustomerModel::fromJson(const QJsonObject& json) {
  CustomerModel model;
  Customer& c = model.customer;
  // The order of these reads decides which error shows when several keys are bad: with a blank
  // "name" and no "email", the message names "name".
  c.id = requiredText(json, QStringLiteral("id"));
  c.name = requiredText(json, QStringLiteral("name"));
  c.typeId = requiredText(json, QStringLiteral("typeId"));
  c.identification = requiredText(json, QStringLiteral("identification"));
  c.address = requiredText(json, QStringLiteral("address"));
  c.email = requiredText(json, QStringLiteral("email"));
  c.phone = requiredText(json, QStringLiteral("phone"));
  c.createdAt = requiredInstant(json, QStringLiteral("createdAt"));
  c.createdBy = requiredText(json, QStringLiteral("createdBy"));
  c.updatedAt = optionalInstant(json, QStringLiteral("updatedAt"));
  c.updatedBy = optionalText(json, QStringLiteral("updatedBy"));
  return model;
}

OrderedJsonObject CustomerModel::toJson() const {
  const Customer& c = customer;
  OrderedJsonObject json;
  json.insert(QStringLiteral("id"), c.id)
      .insert(QStringLiteral("name"), c.name)
      .insert(QStringLiteral("typeId"), c.typeId)
      .insert(QStringLiteral("identification"), c.identification)
      .insert(QStringLiteral("address"), c.address)
      .insert(QStringLiteral("email"), c.email)
      .insert(QStringLiteral("phone"), c.phone)
      .insert(QStringLiteral("createdAt"), c.createdAt.toString(Qt::ISODateWithMs))
      .insert(QStringLiteral("createdBy"), c.createdBy)
      .insert(QStringLiteral("updatedAt"),
              c.updatedAt ? QJsonValue(c.updatedAt->toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null))
      .insert(QStringLiteral("updatedBy"), c.updatedBy ? QJsonValue(*c.updatedBy) : QJsonValue(QJsonValue::Null));
  return json;
}

CustomerPageModel CustomerPageModel::fromJson(const QJsonObject& json, int maxRows) {
  static const json::StrictPageTexts texts{
      QStringLiteral("CustomerPageModel: \"content\" debe ser una lista."),
      QStringLiteral("CustomerPageModel: cada elemento de \"content\" debe ser un objeto."),
      QStringLiteral("CustomerPageModel: \"%1\" debe ser un número entero."),
      QStringLiteral("CustomerPageModel: \"%1\" debe ser boolean.")};
  CustomerPageModel page;
  // The rows land in page.content through the callback, while the numbers and flags come back in
  // `read` and are copied below.
  const PageModel read = json::readStrictPage(json, texts, [&page, maxRows](const QJsonObject& row) {
    // Rows past the cap are skipped before they are parsed, so a bad field in one of them does not
    // fail the page. With maxRows 20, the 21st row is ignored; with 0, no row is kept.
    if (maxRows < 0 || page.content.size() < maxRows) page.content << CustomerModel::fromJson(row);
  });
  page.number = read.number;
  page.size = read.size;
  page.totalElements = read.totalElements;
  page.totalPages = read.totalPages;
  page.first = read.first;
  page.last = read.last;
  page.numberOfElements = read.numberOfElements;
  // Keeps the count in step with the rows kept: a stated 500 with a cap of 20 becomes 20. The
  // totals stay as read. The cast cannot overflow, because the size is smaller than an int here.
  if (maxRows >= 0 && page.numberOfElements > page.content.size()) {
    page.numberOfElements = static_cast<int>(page.content.size());
  }
  return page;
}

CustomerResult CustomerPageModel::toEntity() const {
  // Filled by position: `number` lands in the entity's `page`, and two ints in the wrong order
  // would still compile.
  CustomerResult result{{}, number, size, totalElements, totalPages, first, last, numberOfElements};
  for (const CustomerModel& model : content) result.customers << model.toEntity();
  return result;
}

CustomerRequest CustomerRequest::fromCreate(const CustomerCreateData& d) {
  // Also by position, and all six are QString, so the order must follow the struct's fields.
  return CustomerRequest{d.name, d.typeId, d.identification, d.address, d.email, d.phone};
}

CustomerRequest CustomerRequest::fromUpdate(const CustomerUpdateData& d) {
  // customerId has no place in the request; the caller must pass it separately.
  return CustomerRequest{d.name, d.typeId, d.identification, d.address, d.email, d.phone};
}

OrderedJsonObject CustomerRequest::toJson() const {
  OrderedJsonObject body;
  body.insert(QStringLiteral("name"), name)
      .insert(QStringLiteral("typeId"), typeId)
      .insert(QStringLiteral("identification"), identification)
      .insert(QStringLiteral("address"), address)
      .insert(QStringLiteral("email"), email)
      .insert(QStringLiteral("phone"), phone);
  return body;
}

}  // namespace tallora
