/*
 * Turns loosely typed JSON values into text, and text into optional date-times, so that callers
 * need not branch on the JSON type. Both functions are stateless and report bad input through
 * their result: the word null, or an empty optional.
 */
#include "features/billing/invoice/domain/entities/invoice_json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace tallora {

QString jsonTextForm(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Double:
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Null and Undefined both land here, so a caller that must tell a missing key from a null one
    // has to test isUndefined() first.
    default:
      return QStringLiteral("null");
  }
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(trimmed, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  return parsed;
}

}  // namespace tallora
