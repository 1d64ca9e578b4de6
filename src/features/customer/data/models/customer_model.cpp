#include "features/customer/data/models/customer_model.h"

#include "core/errors/app_errors.h"

#include <QJsonArray>

#include <cmath>

namespace tallora {
namespace {

QString quoted(const QString& key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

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

std::optional<QString> optionalText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) throw FormatException(QStringLiteral("CustomerModel: se esperaba un String nullable."));
  if (value.toString().trimmed().isEmpty()) return std::nullopt;
  return value.toString();
}

int pageInt(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  const double number = value.isDouble() ? std::trunc(value.toDouble()) : NAN;
  if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) {
    throw FormatException(QStringLiteral("CustomerPageModel: ") + quoted(key) +
                          QStringLiteral(" debe ser un número entero."));
  }
  return static_cast<int>(number);
}

bool pageFlag(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isBool()) {
    throw FormatException(QStringLiteral("CustomerPageModel: ") + quoted(key) + QStringLiteral(" debe ser boolean."));
  }
  return value.toBool();
}

}  // namespace

CustomerModel CustomerModel::fromJson(const QJsonObject& json) {
  CustomerModel model;
  Customer& c = model.customer;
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

CustomerPageModel CustomerPageModel::fromJson(const QJsonObject& json) {
  CustomerPageModel page;
  const QJsonValue content = json.value(QStringLiteral("content"));
  if (!content.isArray()) {
    throw FormatException(QStringLiteral("CustomerPageModel: \"content\" debe ser una lista."));
  }
  for (const QJsonValue& row : content.toArray()) {
    if (!row.isObject()) {
      throw FormatException(QStringLiteral("CustomerPageModel: cada elemento de \"content\" debe ser un objeto."));
    }
    page.content << CustomerModel::fromJson(row.toObject());
  }
  page.number = pageInt(json, QStringLiteral("number"));
  page.size = pageInt(json, QStringLiteral("size"));
  page.totalElements = pageInt(json, QStringLiteral("totalElements"));
  page.totalPages = pageInt(json, QStringLiteral("totalPages"));
  page.first = pageFlag(json, QStringLiteral("first"));
  page.last = pageFlag(json, QStringLiteral("last"));
  page.numberOfElements = pageInt(json, QStringLiteral("numberOfElements"));
  return page;
}

CustomerResult CustomerPageModel::toEntity() const {
  CustomerResult result{{}, number, size, totalElements, totalPages, first, last, numberOfElements};
  for (const CustomerModel& model : content) result.customers << model.toEntity();
  return result;
}

CustomerRequest CustomerRequest::fromCreate(const CustomerCreateData& d) {
  return CustomerRequest{d.name, d.typeId, d.identification, d.address, d.email, d.phone};
}

CustomerRequest CustomerRequest::fromUpdate(const CustomerUpdateData& d) {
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
