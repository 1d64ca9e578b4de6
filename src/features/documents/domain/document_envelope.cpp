/*
 * Unwraps a reply by walking inward one envelope at a time, and turns ISO date texts into display
 * form. Both work leniently: input of an unexpected shape comes back as it was, and only an
 * explicit refusal throws.
 */
#include "features/documents/domain/document_envelope.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"

#include <QDate>
#include <QDateTime>

namespace tallora {

QJsonObject documentMap(const QJsonValue& value) { return value.isObject() ? value.toObject() : QJsonObject(); }

QJsonValue documentData(const QJsonValue& value) {
  QJsonValue current = value;
  for (;;) {
    const QJsonObject map = documentMap(current);
    const QJsonValue success = map.value(QStringLiteral("success"));
    // Tested again at each level, so a refusal nested inside an accepted envelope still throws. A
    // missing "success" or a text such as "false" counts as no refusal.
    if (success.isBool() && !success.toBool()) {
      const QJsonValue message = map.value(QStringLiteral("message"));
      throw FormatException(message.isUndefined() || message.isNull() ? QStringLiteral("La operación fue rechazada.")
                                                                      : json::textForm(message));
    }
    const QJsonValue body = map.value(QStringLiteral("body"));
    // An object "body" wins over "data" beside it: {"body":{"data":[1]}} goes round once more and
    // gives [1].
    if (body.isObject()) {
      current = body;
      continue;
    }
    if (map.contains(QStringLiteral("data"))) return map.value(QStringLiteral("data"));
    return current;
  }
}

QString formatDocumentDate(const QString& text) {
  const QString trimmed = text.trimmed();
  // The day comes from the first ten characters, so "2024-03-05T23:30:00-05:00" gives 05/03/2024
  // whatever the local zone.
  QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
  if (trimmed.size() > 10) {
    // A date-time must parse whole; its calendar date is the one written.
    if (!QDateTime::fromString(trimmed, Qt::ISODateWithMs).isValid()) date = QDate();
  }
  return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

}  // namespace tallora
