/*
 * Builds an invoice detail from the server's JSON while tolerating gaps, in contrast to a strict
 * reader. Small helpers fetch each key and supply a fallback: a given text, zero, or nullopt where
 * the caller has to know that the value was missing. InvoiceDetail::fromJson fills the header
 * fields through them and passes each entry of "items" to InvoiceDetailItem. The one error raised
 * here comes from optionalArray, when a list key holds something else.
 */
#include "features/billing/invoice/domain/entities/invoice_detail.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "features/billing/invoice/domain/entities/invoice_json_text.h"

#include <QJsonArray>

namespace tallora {
namespace {

// Blank text gives the fallback just as an absent key does. A null is not caught by the first
// check and goes through jsonTextForm like other values.
QString text(const QJsonObject& json, const char* key, const QString& fallback = {}) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (value.isUndefined()) return fallback;
  const QString trimmed = jsonTextForm(value).trimmed();
  return trimmed.isEmpty() ? fallback : trimmed;
}

// Zero stands for absent, null and malformed alike; use optionalNumber where a real zero must be
// told apart.
double number(const QJsonObject& json, const char* key) {
  return json::machineNumber(json.value(QLatin1String(key))).value_or(0);
}

// The array under `key`, empty when absent or null; a FormatException otherwise.
QJsonArray optionalArray(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isArray()) {
    throw FormatException(QStringLiteral("El campo \"") + QLatin1String(key) +
                          QStringLiteral("\" del detalle de la factura debe ser una lista."));
  }
  return value.toArray();
}

// A value that is there and reads as one: none for absent, null or malformed.
std::optional<double> optionalNumber(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  return json::machineNumber(value);
}

// Unlike text, treats null as missing before any conversion, and returns nullopt instead of a
// fallback.
std::optional<QString> optionalText(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  const QString text = jsonTextForm(value).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

InvoiceDetailItem InvoiceDetailItem::fromJson(const QJsonObject& json) {
  InvoiceDetailItem item;
  item.productId = text(json, "productId");
  item.code = text(json, "code");
  item.name = text(json, "name");
  item.quantity = number(json, "quantity");
  item.unitPrice = number(json, "unitPrice");
  item.subtotal = number(json, "subtotal");
  number(json, "discount");
  item.iva = number(json, "iva");
  item.ice = number(json, "ice");
  item.irbpnr = number(json, "irbpnr");
  return item;
}

InvoiceDocument InvoiceDocument::fromJson(const QJsonObject& json) {
  return InvoiceDocument{text(json, "type"), text(json, "name"), text(json, "contentType"), number(json, "size")};
}

InvoiceDetail InvoiceDetail::fromJson(const QJsonObject& json) {
  InvoiceDetail detail;
  detail.id = text(json, "id");
  // The customer name is the one text with a fallback other than empty, so a sale without a named
  // customer still shows a buyer.
  detail.customerName = text(json, "customerName", QStringLiteral("Consumidor final"));
  detail.customerIdentification = text(json, "customerIdentification");
  detail.customerEmail = text(json, "customerEmail");
  detail.ptoEmissionId = text(json, "ptoEmissionId");
  detail.accessKey = text(json, "accessKey");
  detail.authorizationNumber = text(json, "authorizationNumber");
  detail.status = text(json, "status");
  detail.environment = text(json, "environment");
  detail.sequential = text(json, "sequential");
  detail.paymentMethod = text(json, "paymentMethod");
  detail.observation = text(json, "observation");
  const QJsonValue date = json.value(QStringLiteral("emissionDate"));
  // A missing or unreadable date becomes the current time, so emissionDate is always set but may
  // differ between two reads of the same reply.
  detail.emissionDate =
      parseIsoDateTime(date.isUndefined() ? QString() : jsonTextForm(date)).value_or(QDateTime::currentDateTime());
  detail.totalWithoutTaxes = number(json, "totalWithoutTaxes");
  detail.subtotal0 = number(json, "subtotal0");
  detail.subtotalNoIva = number(json, "subtotalNoIva");
  detail.subtotalExemptIva = number(json, "subtotalExemptIva");
  detail.ice = number(json, "ice");
  detail.irbpnr = number(json, "irbpnr");
  detail.iva = number(json, "iva");
  detail.totalDiscount = number(json, "totalDiscount");
  detail.customerAddress = optionalText(json, "customerAddress");
  // Optional, unlike the amounts around it, so a missing subtotal is not taken for a subtotal of
  // zero.
  detail.subtotal = optionalNumber(json, "subtotal");
  // Takes only whole terms from zero up: 30 equals its int form and is kept, while 30.5 becomes
  // 30, does not match and leaves the term empty, as does -1. A term of 0 is kept and differs from
  // none.
  if (const auto term = optionalNumber(json, "term"); term && *term >= 0 && *term == static_cast<int>(*term)) {
    detail.term = static_cast<int>(*term);
  }
  detail.tip = number(json, "tip");
  detail.totalValue = number(json, "totalValue");
  for (const QJsonValue& item : optionalArray(json, "items")) {
    // Entries that are not objects are skipped without an error, so items can be shorter than the
    // array received.
    if (item.isObject()) detail.items << InvoiceDetailItem::fromJson(item.toObject());
  }
  // InvoiceDetail has no field for documents, so what a caller can notice from this loop is the
  // FormatException when "documents" is not an array.
  for (const QJsonValue& document : optionalArray(json, "documents")) {
    if (document.isObject()) InvoiceDocument::fromJson(document.toObject());
  }
  return detail;
}

}  // namespace tallora
