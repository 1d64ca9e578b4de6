#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tallora {

// Text forms and forgiving conversions shared by the invoice readers.

// The ordinary text form of a JSON value: 12.5, 7, true, null for an absent value.
QString jsonTextForm(const QJsonValue& value);
// An ISO 8601 date-time; with its zone when the text has one, else local time.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

}  // namespace tallora
