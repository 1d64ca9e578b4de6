/*
 * Reads invoice list rows and tax authority answers from JSON, and folds live events into an
 * existing row. Text fields are read leniently: a missing key gives a fallback or an empty
 * optional, and a value of another type is turned into text. fromJson builds a row from nothing,
 * whereas mergeEvent starts from a copy and overwrites only the fields for which the event has a
 * usable value.
 */
#include "features/billing/invoice/domain/entities/invoice_summary.h"

#include "core/json/json_reader.h"
#include "features/billing/invoice/domain/entities/invoice_json_text.h"

namespace tallora {
namespace {

// Only a missing key takes the fallback. A key holding JSON null gives the text null, so a null
// status is read as that word and not as PENDIENTE.
QString summaryText(const QJsonObject& json, const char* key, const QString& fallback = {}) {
  const QJsonValue value = json.value(QLatin1String(key));
  return value.isUndefined() ? fallback : jsonTextForm(value);
}

std::optional<QString> optionalSummaryText(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (value.isUndefined()) return std::nullopt;
  return jsonTextForm(value);
}

std::optional<double> numberOf(const QJsonValue& value) { return json::machineNumber(value); }

// A JSON null becomes the text null, which does not parse as a date, so it ends as nullopt just
// like a missing key.
std::optional<QDateTime> dateOf(const QJsonValue& value) {
  if (value.isUndefined()) return std::nullopt;
  return parseIsoDateTime(jsonTextForm(value));
}

// Stricter than the readers above: an explicit null counts as not sent, so a null in an event
// leaves the known value alone.
bool present(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  return !value.isUndefined() && !value.isNull();
}

}  // namespace

InvoiceSummary InvoiceSummary::fromJson(const QJsonObject& json) {
  InvoiceSummary row;
  // The choice rests on the key being there, not on its content: an empty or null id does not fall
  // through to invoiceId.
  row.id = json.contains(QStringLiteral("id")) ? summaryText(json, "id") : summaryText(json, "invoiceId");
  row.accessKey = summaryText(json, "accessKey");
  row.sequential = summaryText(json, "sequential");
  row.ptoEmissionId = summaryText(json, "ptoEmissionId");
  row.customerId = summaryText(json, "customerId");
  row.customerName = optionalSummaryText(json, "customerName");
  row.customerIdentification = optionalSummaryText(json, "customerIdentification");
  row.customerEmail = optionalSummaryText(json, "customerEmail");
  row.status = summaryText(json, "status", QStringLiteral("PENDIENTE"));
  row.emissionDate = dateOf(json.value(QStringLiteral("emissionDate"))).value_or(QDateTime::currentDateTime());
  row.totalValue = numberOf(json.value(QStringLiteral("totalValue"))).value_or(0);
  return row;
}

InvoiceSummary InvoiceSummary::mergeEvent(const QJsonObject& event) const {
  InvoiceSummary next = *this;
  if (present(event, "sequential")) next.sequential = summaryText(event, "sequential");
  if (present(event, "ptoEmissionId")) next.ptoEmissionId = summaryText(event, "ptoEmissionId");
  if (present(event, "customerId")) next.customerId = summaryText(event, "customerId");
  if (present(event, "customerName")) next.customerName = summaryText(event, "customerName");
  if (present(event, "status")) next.status = summaryText(event, "status");
  // A missing or unreadable date leaves the field as it was, where fromJson would put the current
  // time.
  if (const auto date = dateOf(event.value(QStringLiteral("emissionDate")))) next.emissionDate = *date;
  if (const auto total = numberOf(event.value(QStringLiteral("totalValue")))) next.totalValue = *total;
  return next;
}

SriResponseHistoryItem SriResponseHistoryItem::fromJson(const QJsonObject& json) {
  SriResponseHistoryItem item;
  item.id = summaryText(json, "id");
  summaryText(json, "invoiceId");
  summaryText(json, "stage");
  summaryText(json, "identifier");
  item.sriStatus = summaryText(json, "sriStatus");
  item.typeResponse = summaryText(json, "typeResponse");
  item.message = summaryText(json, "message");
  // An answer without a readable date gets the epoch, a fixed value that stays the same each time
  // the JSON is read.
  item.createdAt = dateOf(json.value(QStringLiteral("createdAt")))
                       .value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime));
  return item;
}

}  // namespace tallora
