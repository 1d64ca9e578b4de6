#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tallora::json {

// Strict readers of one key of a JSON object. "Required" keys must be present
// with a value of the type; "optional" keys accept absence or null. Any other
// value fails with a FormatException naming the model and the key.

QString requireString(const QJsonObject& object, const QString& key, const QString& model);
bool requireBool(const QJsonObject& object, const QString& key, const QString& model);

std::optional<QString> optionalString(const QJsonObject& object, const QString& key, const QString& model);
std::optional<bool> optionalBool(const QJsonObject& object, const QString& key, const QString& model);

// Any JSON value in its text form (120 → "120", true → "true"); absent or null gives none.
std::optional<QString> optionalTextForm(const QJsonObject& object, const QString& key);
// A number truncated toward zero; absent or null gives none. A number beyond
// the 64-bit range fails like a value of another type.
std::optional<qint64> optionalTruncatedInt(const QJsonObject& object, const QString& key, const QString& model);

// The text form of one JSON value.
QString textForm(const QJsonValue& value);

// The one reader of numbers a server sends: a JSON number, or text in
// machine form, a point before the decimals and nothing grouped ("1.500" is
// 1.5, "-3", "2.5E-7"; a lone comma reads as the point, "2,5" is 2.5). Never
// the reader of what a user types, which asks whether "1.500" means fifteen
// hundred. None for anything else: absent, null, "", "1,234.56", "$3",
// "inf", "0x10", a word.
std::optional<double> machineNumber(const QJsonValue& value);
std::optional<double> machineNumber(const QString& text);

// Absent or null: what an optional key may hold when it holds nothing.
inline bool absent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

}  // namespace tallora::json
