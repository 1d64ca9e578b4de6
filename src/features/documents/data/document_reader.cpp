/*
 * Turns the JSON of document replies into plain records whose fields are mostly text. Small
 * helpers fetch one member each and fix the policy for it: absent or null reads as empty, the
 * wrong kind throws a FormatException carrying the sentence passed in. The public readers build on
 * them, with the detail reader composing the document and details readers, and the tax authority's
 * history passing each payload through `sriMessage`. Nothing is kept between calls, and an
 * exception leaves no partly read record behind.
 */
#include "features/documents/data/document_reader.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace tallora {
namespace {

// The default failure of `textOf`. The history readers have to pass the other sentence on every
// call, or a broken history would be reported as a broken document.
const QString kUnreadableDocument = QStringLiteral("El servidor envió el comprobante en un formato que no se puede leer.");
const QString kUnreadableHistory = QStringLiteral("El servidor envió el historial en un formato que no se puede leer.");

// The text form of `key`; absent or null reads as the empty text.
QString textOf(const QJsonObject& map, const char* key, const QString& failure = kUnreadableDocument) {
  // An absent member and an empty text give the same result here; a caller that must tell them
  // apart uses `optionalTextOf`. Lists and objects are refused before `textForm`, which therefore
  // gets scalars only.
  const QJsonValue value = map.value(QLatin1String(key));
  if (json::absent(value)) return {};
  if (value.isObject() || value.isArray()) throw FormatException(failure);
  return json::textForm(value);
}

// Presence is tested before reading because `textOf` folds null into empty text: null gives none,
// while "" gives a present, empty text.
std::optional<QString> optionalTextOf(const QJsonObject& map, const char* key, const QString& failure) {
  if (json::absent(map.value(QLatin1String(key)))) return std::nullopt;
  return textOf(map, key, failure);
}

// An object member; absent or null reads as none.
std::optional<QJsonObject> objectOf(const QJsonObject& map, const char* key, const QString& failure) {
  const QJsonValue value = map.value(QLatin1String(key));
  if (json::absent(value)) return std::nullopt;
  if (!value.isObject()) throw FormatException(failure);
  return value.toObject();
}

// A list member; absent or null reads as empty. Entries that are not objects
// read as empty objects.
QList<QJsonObject> listOf(const QJsonValue& value, const QString& failure) {
  if (json::absent(value)) return {};
  if (!value.isArray()) throw FormatException(failure);
  QList<QJsonObject> entries;
  // `toObject` gives an empty object for any other kind, so the result keeps the length and
  // positions of the list: an object followed by the number 5 yields two entries, the second with
  // no members.
  for (const QJsonValue& entry : value.toArray()) entries << entry.toObject();
  return entries;
}

// "total", or "totalValue" where a row names it so.
QString totalOf(const QJsonObject& row) {
  const QString total = textOf(row, "total");
  // The fallback depends on empty text, not on the amount: a "total" of "0" is kept, while null,
  // missing or "" moves on to "totalValue".
  return total.isEmpty() ? textOf(row, "totalValue") : total;
}

// Appends to `lines` while walking the payload recursively. For {"estado": "DEVUELTA",
// "comprobantes": [{"mensaje": "X"}]} the first pass adds "DEVUELTA", then the second enters the
// list and adds "X". Keys match exactly, case included, and bare scalars in a list add nothing
// because no key names them.
void collect(const QJsonValue& value, QStringList& lines) {
  static const QStringList keys{QStringLiteral("estado"), QStringLiteral("mensaje"),
                                QStringLiteral("message"), QStringLiteral("informacionAdicional"),
                                QStringLiteral("error"), QStringLiteral("identificador")};
  if (value.isObject()) {
    const QJsonObject map = value.toObject();
    // Qt keeps an object's keys sorted, losing the payload's order: a map's
    // own messages come first, then what its nested values hold, which is the
    // order the authority writes them in.
    for (auto it = map.begin(); it != map.end(); ++it) {
      // Within one map the lines follow Qt's sorted keys, so "informacionAdicional" comes before
      // "mensaje" whatever the payload's order.
      if (keys.contains(it.key()) && !it.value().isNull()) lines << json::textForm(it.value());
    }
    // Listed keys are skipped here because the first pass already took their values whole;
    // entering them again could repeat a message.
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (!keys.contains(it.key()) && (it.value().isObject() || it.value().isArray())) collect(it.value(), lines);
    }
  } else if (value.isArray()) {
    for (const QJsonValue& element : value.toArray()) collect(element, lines);
  }
}

}  // namespace

ElectronicDocument readElectronicDocument(const QJsonObject& json) {
  // A single field holding a list or object makes the whole read throw; missing fields only stay
  // empty, so callers have to check the ones they depend on, such as `id`.
  return {
      .id = textOf(json, "id"),
      .invoiceId = textOf(json, "invoiceId"),
      .status = textOf(json, "status"),
      .accessKey = textOf(json, "accessKey"),
      .establishmentCode = textOf(json, "establishmentCode"),
      .emissionPointCode = textOf(json, "emissionPointCode"),
      .sequential = textOf(json, "sequential"),
      .emissionDate = textOf(json, "emissionDate"),
      .authNumber = textOf(json, "authNumber"),
      .environment = textOf(json, "environment"),
      .partyName = textOf(json, "partyName"),
      .partyIdentification = textOf(json, "partyIdentification"),
      .partyEmail = textOf(json, "partyEmail"),
      .partyAddress = textOf(json, "partyAddress"),
      .reason = textOf(json, "reason"),
      .paymentMethod = textOf(json, "paymentMethod"),
      .totalValue = textOf(json, "totalValue"),
  };
}

ElectronicDocument readDocumentRow(const QJsonValue& row) { return readElectronicDocument(row.toObject()); }

QList<ElectronicDocument> readDocumentRows(const QJsonObject& page) {
  QList<ElectronicDocument> rows;
  // `toArray` gives an empty array for a missing or different "content", unlike `listOf`, which
  // throws. The fields of each row are still checked, so one unreadable row fails the page.
  for (const QJsonValue& row : page.value(QStringLiteral("content")).toArray()) rows << readDocumentRow(row);
  return rows;
}

DocumentDetails readDocumentDetails(const QJsonObject& json) {
  DocumentDetails details;
  // Each section is optional: a reply without "withholding" or "transport" leaves that part of
  // `details` as constructed. A section that is present with the wrong kind throws.
  for (const QJsonObject& line : listOf(json.value(QStringLiteral("lines")), kUnreadableDocument)) {
    details.lines << DocumentDetailLine{.productId = textOf(line, "productId"),
                                        .invoiceLineId = textOf(line, "invoiceLineId"),
                                        .code = textOf(line, "code"),
                                        .description = textOf(line, "description"),
                                        .quantity = textOf(line, "quantity"),
                                        .unitPrice = textOf(line, "unitPrice"),
                                        .discount = textOf(line, "discount"),
                                        .total = totalOf(line)};
  }
  if (const std::optional<QJsonObject> withholding = objectOf(json, "withholding", kUnreadableDocument)) {
    for (const QJsonObject& row : listOf(withholding->value(QStringLiteral("retentions")), kUnreadableDocument)) {
      details.retentions << DocumentDetailRetention{.retentionCode = textOf(row, "retentionCode"),
                                                    .base = textOf(row, "base"),
                                                    .rate = textOf(row, "rate"),
                                                    .total = totalOf(row)};
    }
  }
  if (const std::optional<QJsonObject> transport = objectOf(json, "transport", kUnreadableDocument)) {
    details.transport = DocumentDetailTransport{.carrierName = textOf(*transport, "carrierName"),
                                                .plate = textOf(*transport, "plate"),
                                                .route = textOf(*transport, "route"),
                                                .originAddress = textOf(*transport, "originAddress"),
                                                .destinationAddress = textOf(*transport, "destinationAddress")};
  }
  return details;
}

DocumentDetailReply readDocumentDetailReply(const QJsonObject& json) {
  const std::optional<QJsonObject> document = objectOf(json, "document", kUnreadableDocument);
  // `objectOf` accepts absence, but a detail without its document has nothing to show, so here it
  // becomes a failure. Absent "details" is accepted instead and reads as an empty object, giving
  // no lines and no retentions.
  if (!document) throw FormatException(kUnreadableDocument);
  return {.document = readElectronicDocument(*document),
          .details = readDocumentDetails(objectOf(json, "details", kUnreadableDocument).value_or(QJsonObject()))};
}

QList<DocumentEmailRecord> readEmailHistory(const QJsonValue& data) {
  QList<DocumentEmailRecord> records;
  for (const QJsonObject& record : listOf(data, kUnreadableHistory)) {
    // `sentAt` and `lastError` stay optional so that a null date or error is distinguishable from
    // an empty text; the other fields fold both into empty.
    records << DocumentEmailRecord{.id = textOf(record, "id", kUnreadableHistory),
                                   .recipient = textOf(record, "recipient", kUnreadableHistory),
                                   .status = textOf(record, "status", kUnreadableHistory),
                                   .attempts = textOf(record, "attempts", kUnreadableHistory),
                                   .sentAt = optionalTextOf(record, "sent_at", kUnreadableHistory),
                                   .lastError = optionalTextOf(record, "last_error", kUnreadableHistory)};
  }
  return records;
}

QList<DocumentSriResponse> readSriHistory(const QJsonValue& data) {
  QList<DocumentSriResponse> records;
  for (const QJsonObject& record : listOf(data, kUnreadableHistory)) {
    // The payload goes on unchecked because `sriMessage` takes any kind of value; a record without
    // one gets its fixed "no additional messages" sentence.
    records << DocumentSriResponse{.phase = textOf(record, "phase", kUnreadableHistory),
                                   .createdAt = textOf(record, "created_at", kUnreadableHistory),
                                   .message = sriMessage(record.value(QStringLiteral("response_payload")))};
  }
  return records;
}

QString sriMessage(const QJsonValue& payload) {
  QJsonValue value = payload;
  // A payload may be JSON stored as text, so text is parsed before its messages are collected.
  // Plain words such as "Timeout" fail both parses and are returned unchanged.
  if (payload.isString()) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
      // Scalars are valid JSON too, though QJsonDocument only reads containers.
      const QJsonDocument wrapped = QJsonDocument::fromJson("[" + payload.toString().toUtf8() + "]", &error);
      if (error.error != QJsonParseError::NoError) return payload.toString();
      // The brackets existed only to make the scalar parseable, so the value is taken back out.
      // The text "123" becomes the number 123, which yields no lines and ends in the fixed
      // sentence below.
      value = wrapped.array().first();
    } else {
      value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
  }
  QStringList lines;
  collect(value, lines);
  if (lines.isEmpty()) return QStringLiteral("Respuesta registrada; sin mensajes adicionales.");
  return lines.join(u'\n');
}

}  // namespace tallora
