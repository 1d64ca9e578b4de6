/*
 * Converts emission points between server JSON and the entity. Reading and writing a point both
 * walk one table that pairs each JSON key with an EmissionPoint member, so the two directions
 * can't drift apart. A page is parsed by handing each item to the point reader, and an exception
 * from one item abandons the whole page. Create and update bodies come from a shared builder and
 * differ only in whether it normalizes the draft's values.
 */
#include "features/taxpayer/data/models/emission_point_model.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/json/lenient_json.h"

#include <QJsonArray>

namespace tallora {
namespace {

using Field = QString EmissionPoint::*;

// Every key in reading and writing order.
const QList<std::pair<QString, Field>>& fieldTable() {
  // Built once, on the first call. A member without a row here is neither read nor written. Row
  // order also decides which required key is reported first: with both "id" and "code" missing,
  // the error names "id".
  static const QList<std::pair<QString, Field>> table{
      {QStringLiteral("id"), &EmissionPoint::id},
      {QStringLiteral("establishmentId"), &EmissionPoint::establishmentId},
      {QStringLiteral("establishmentCode"), &EmissionPoint::establishmentCode},
      {QStringLiteral("establishmentName"), &EmissionPoint::establishmentName},
      {QStringLiteral("code"), &EmissionPoint::code},
      {QStringLiteral("name"), &EmissionPoint::name},
      {QStringLiteral("secInvoice"), &EmissionPoint::secInvoice},
      {QStringLiteral("seqLiquidation"), &EmissionPoint::seqLiquidation},
      {QStringLiteral("seqCredit"), &EmissionPoint::seqCredit},
      {QStringLiteral("secDebit"), &EmissionPoint::secDebit},
      {QStringLiteral("seqRemition"), &EmissionPoint::seqRemition},
      {QStringLiteral("seqRetention"), &EmissionPoint::seqRetention},
      {QStringLiteral("secInvoiceTest"), &EmissionPoint::secInvoiceTest},
      {QStringLiteral("seqLiquidationTest"), &EmissionPoint::seqLiquidationTest},
      {QStringLiteral("seqCreditTest"), &EmissionPoint::seqCreditTest},
      {QStringLiteral("secDebitTest"), &EmissionPoint::secDebitTest},
      {QStringLiteral("seqRemitionTest"), &EmissionPoint::seqRemitionTest},
      {QStringLiteral("seqRetentionTest"), &EmissionPoint::seqRetentionTest},
      {QStringLiteral("status"), &EmissionPoint::status},
  };
  return table;
}

bool isRequired(const QString& key) {
  // The comparison is case-sensitive and must match the table's spelling. A key not listed here
  // reads as "" when absent instead of throwing.
  return key == QLatin1String("id") || key == QLatin1String("establishmentId") ||
         key == QLatin1String("establishmentCode") || key == QLatin1String("code");
}

QString requiredString(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  // An absent key gives an undefined value and an explicit null gives a null one; both count as
  // missing. A value of "  " passes this test and fails the emptiness test below, with its own
  // message.
  if (value.isUndefined() || value.isNull()) {
    throw FormatException(QStringLiteral("El campo \"%1\" es obligatorio en el punto de emisión.").arg(key));
  }
  const QString text = json::textForm(value).trimmed();
  if (text.isEmpty()) {
    throw FormatException(QStringLiteral("El campo \"%1\" no puede estar vacío en el punto de emisión.").arg(key));
  }
  return text;
}

QString stringValue(const QJsonObject& json, const QString& key) {
  return json::optionalTextForm(json, key).value_or(QString()).trimmed();
}

int intValue(const QJsonObject& json, const QString& key) {
  return lenient::integer(json.value(key), 0);
}

bool boolValue(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  // A real boolean is taken as it is. Absent and null mean false, and other values are compared by
  // their text, so " TRUE " gives true while "yes" gives false.
  if (value.isBool()) return value.toBool();
  if (value.isUndefined() || value.isNull()) return false;
  return json::textForm(value).trimmed().toLower() == QLatin1String("true");
}

QJsonObject draftJson(const EmissionPointDraft& draft, bool normalize) {
  // With normalize off the value passes through untouched, including any blanks around it.
  const auto put = [normalize](QString value) { return normalize ? value.trimmed() : value; };
  QJsonObject body;
  body.insert(QStringLiteral("establishmentId"), put(draft.establishmentId));
  body.insert(QStringLiteral("name"), put(draft.name));
  body.insert(QStringLiteral("status"), normalize ? draft.status.trimmed().toUpper() : draft.status);
  body.insert(QStringLiteral("code"), put(draft.code));
  // Walking the fixed key list, not the draft's own pairs, puts all twelve sequentials in every
  // body. A key the draft lacks is sent as "", and a pair with an unknown key is left out.
  for (const QString& key : emissionPointSequenceKeys()) body.insert(key, put(draft.sequence(key)));
  return body;
}

}  // namespace

EmissionPointModel EmissionPointModel::fromJson(const QJsonObject& json) {
  EmissionPointModel model;
  for (const auto& [key, field] : fieldTable()) {
    // The field is a pointer to member, so this one line fills each member in turn. A throw from a
    // required key leaves the caller with no model at all.
    model.fields.*field = isRequired(key) ? requiredString(json, key) : stringValue(json, key);
  }
  return model;
}

QJsonObject EmissionPointModel::toJson() const {
  QJsonObject json;
  for (const auto& [key, field] : fieldTable()) json.insert(key, fields.*field);
  return json;
}

EmissionPointPageModel EmissionPointPageModel::fromJson(const QJsonObject& json) {
  EmissionPointPageModel page;
  const QJsonValue content = json.value(QStringLiteral("content"));
  // An absent or null "content" is an empty page, not an error, and the counters below are still
  // read.
  if (!content.isUndefined() && !content.isNull()) {
    if (!content.isArray()) {
      throw FormatException(QStringLiteral("El campo \"content\" de puntos de emisión no tiene un formato válido."));
    }
    for (const QJsonValue& item : content.toArray()) {
      if (!item.isObject()) {
        throw FormatException(QStringLiteral("Un punto de emisión recibido no tiene un formato válido."));
      }
      page.content.append(EmissionPointModel::fromJson(item.toObject()));
    }
  }
  page.page = intValue(json, QStringLiteral("number"));
  // A page without a usable size keeps the default: a size of 0 would make
  // every later request of the establishment fail before it is sent.
  const int size = intValue(json, QStringLiteral("size"));
  // Negative sizes are replaced too: -5 becomes 20, while 1 is kept.
  page.size = size >= 1 ? size : kDefaultSize;
  page.totalElements = intValue(json, QStringLiteral("totalElements"));
  page.totalPages = intValue(json, QStringLiteral("totalPages"));
  page.first = boolValue(json, QStringLiteral("first"));
  page.last = boolValue(json, QStringLiteral("last"));
  return page;
}

QJsonObject CreateEmissionPointRequest::toJson() const { return draftJson(draft, true); }

QJsonObject UpdateEmissionPointRequestModel::toJson() const { return draftJson(draft, false); }

QString UpdateEmissionPointRequestModel::toString() const {
  // The arguments are substituted in a single pass, so a name containing "%3" is printed as it is.
  // The sequentials are left out of this text.
  return QStringLiteral("UpdateEmissionPointRequestModel(establishmentId: %1, name: %2, status: %3, code: %4)")
      .arg(draft.establishmentId, draft.name, draft.status, draft.code);
}

}  // namespace tallora
