#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tallora {

// Text forms and forgiving conversions shared by the invoice readers.

// The ordinary text form of a JSON value: 12.5, 7, true, null for an absent value.
QString jsonTextForm(const QJsonValue& value);
// A number from trimmed text (integer or decimal, C locale); none when it
// does not parse or is not finite.
std::optional<double> parseNumberText(const QString& text);
// An ISO 8601 date-time; with its zone when the text has one, else local time.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

}  // namespace tallora
