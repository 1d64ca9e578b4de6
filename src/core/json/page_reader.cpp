/*
 * Builds a PageModel from a paged JSON object under two policies. The strict path throws a
 * FormatException at the first key or row that breaks its rule, while the lenient path substitutes
 * empty rows, 0 or false. Separate part readers sit between them, telling an absent value from a
 * wrong one. Integer counts on every path go through `lenient::wholeNumber`, so all share its
 * truncation and range.
 */
#include "core/json/page_reader.h"

#include "core/errors/app_errors.h"
#include "core/json/lenient_json.h"

#include <QJsonArray>

namespace tallora::json {

QList<QJsonObject> requireObjects(const QJsonObject& json, const QString& key, const StrictPageTexts& texts,
                                  const RowReader& readRow, qsizetype limit) {
  const QJsonValue content = json.value(key);
  if (!content.isArray()) throw FormatException(texts.contentNotAList);
  QList<QJsonObject> rows;
  for (const QJsonValue& row : content.toArray()) {
    // Checked before the row itself, so with a limit of 2 a broken third row goes unnoticed. A
    // limit of 0 reads no rows but still demands a list.
    if (limit >= 0 && rows.size() >= limit) break;
    if (!row.isObject()) throw FormatException(texts.rowNotAnObject);
    rows << row.toObject();
    if (readRow) readRow(rows.back());
  }
  return rows;
}

int requireWholeInt(const QJsonObject& json, const QString& key, const QString& failureText) {
  const std::optional<int> number = lenient::wholeNumber(json.value(key));
  if (!number) throw FormatException(failureText.arg(key));
  return *number;
}

bool requireBoolean(const QJsonObject& json, const QString& key, const QString& failureText) {
  const QJsonValue value = json.value(key);
  if (!value.isBool()) throw FormatException(failureText.arg(key));
  return value.toBool();
}

// The reading order decides which failure is reported: when "size" and "last" are both wrong, the
// exception names "size".
PageModel readStrictPage(const QJsonObject& json, const StrictPageTexts& texts, const RowReader& readRow) {
  PageModel page;
  page.rows = requireObjects(json, QStringLiteral("content"), texts, readRow);
  page.number = requireWholeInt(json, QStringLiteral("number"), texts.notAWholeNumber);
  page.size = requireWholeInt(json, QStringLiteral("size"), texts.notAWholeNumber);
  page.totalElements = requireWholeInt(json, QStringLiteral("totalElements"), texts.notAWholeNumber);
  page.totalPages = requireWholeInt(json, QStringLiteral("totalPages"), texts.notAWholeNumber);
  page.first = requireBoolean(json, QStringLiteral("first"), texts.notABoolean);
  page.last = requireBoolean(json, QStringLiteral("last"), texts.notABoolean);
  page.numberOfElements = requireWholeInt(json, QStringLiteral("numberOfElements"), texts.notAWholeNumber);
  return page;
}

QList<QJsonObject> objectsIn(const QJsonValue& value) {
  QList<QJsonObject> rows;
  for (const QJsonValue& row : value.toArray()) {
    if (row.isObject()) rows << row.toObject();
  }
  return rows;
}

namespace {

bool absentPart(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

[[noreturn]] void refusePart(const QString& failureText, const QString& key) {
  // The marker is tested first because `arg` on a text without one logs a Qt warning.
  throw FormatException(failureText.contains(QLatin1String("%1")) ? failureText.arg(key) : failureText);
}

}  // namespace

// An empty result can mean an empty list, an absent key or, without a failure text, a value of
// another kind.
QJsonArray pageContent(const QJsonObject& json, const QString& failureText) {
  const QJsonValue content = json.value(QStringLiteral("content"));
  if (content.isArray()) return content.toArray();
  if (!absentPart(content) && !failureText.isEmpty()) refusePart(failureText, QStringLiteral("content"));
  return {};
}

std::optional<int> pageWholeInt(const QJsonObject& json, const QString& key, const QString& failureText) {
  const QJsonValue value = json.value(key);
  const std::optional<int> number = lenient::wholeNumber(value);
  // A number beyond the int range is present yet unreadable, so 3000000000 is refused when a text
  // is given and reads as none otherwise.
  if (!number && !absentPart(value) && !failureText.isEmpty()) refusePart(failureText, key);
  return number;
}

std::optional<bool> pageBoolean(const QJsonObject& json, const QString& key, const QString& failureText) {
  const QJsonValue value = json.value(key);
  if (value.isBool()) return value.toBool();
  if (!absentPart(value) && !failureText.isEmpty()) refusePart(failureText, key);
  return std::nullopt;
}

PageModel readLenientPage(const QJsonObject& json) {
  const auto count = [&json](const char* key) {
    return lenient::wholeNumber(json.value(QLatin1String(key))).value_or(0);
  };
  const auto flag = [&json](const char* key) {
    const QJsonValue value = json.value(QLatin1String(key));
    // Only a JSON true counts here; the text "true" gives false, unlike in `lenient::flag`.
    return value.isBool() && value.toBool();
  };
  PageModel page;
  page.rows = objectsIn(json.value(QStringLiteral("content")));
  page.number = count("number");
  page.size = count("size");
  page.totalElements = count("totalElements");
  page.totalPages = count("totalPages");
  // Taken from the server's key, not from `rows`, so it can exceed `rows.size()` when non-object
  // rows were skipped.
  page.numberOfElements = count("numberOfElements");
  page.first = flag("first");
  page.last = flag("last");
  return page;
}

}  // namespace tallora::json
