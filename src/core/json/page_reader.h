#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tallora {

// One page of a paged server list: its rows, still JSON objects for the
// feature's own row reader, and the paging numbers every page carries.
struct PageModel {
  QList<QJsonObject> rows;
  int number = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  int numberOfElements = 0;
  bool first = false;
  bool last = false;
};

namespace json {

// The failure texts of a strict page, each naming the model the way its tests
// and users know it; "%1" in the last two stands for the key.
struct StrictPageTexts {
  QString contentNotAList;
  QString rowNotAnObject;
  QString notAWholeNumber;
  QString notABoolean;
};

// Reads one row as the page takes it; throws to refuse the page.
using RowReader = std::function<void(const QJsonObject&)>;

// Every key present: "content" a list of objects, "number", "size",
// "totalElements", "totalPages" and "numberOfElements" numbers within the int
// range (fractions truncated), "first" and "last" booleans. Anything else
// fails with a FormatException carrying one of the texts. `readRow`, when
// given, reads each row in turn before any page number, so a broken row is
// the failure named.
PageModel readStrictPage(const QJsonObject& json, const StrictPageTexts& texts, const RowReader& readRow = {});

// Nothing fails: rows that are not objects are skipped, a count that is not a
// number within the int range reads as 0, a flag that is not a boolean as false.
PageModel readLenientPage(const QJsonObject& json);

// The strict page's parts, for a page that reads one key by a rule of its own.
// With `limit` at 0 or above, only the first `limit` rows are read (and
// checked): the rest of a list longer than the page asked for is left alone.
QList<QJsonObject> requireObjects(const QJsonObject& json, const QString& key, const StrictPageTexts& texts,
                                  const RowReader& readRow = {}, qsizetype limit = -1);
int requireWholeInt(const QJsonObject& json, const QString& key, const QString& failureText);
bool requireBoolean(const QJsonObject& json, const QString& key, const QString& failureText);

// The objects of a list; anything that is not a list, or not an object in it, is skipped.
QList<QJsonObject> objectsIn(const QJsonValue& value);

// The parts of a page whose server may leave some out. Absent or null reads
// as none. A part of another kind fails with a FormatException carrying
// `failureText` ("%1" stands for the key), or reads as none when no text is
// given.
//
// "content" as it came: the list decides what a row that is no object means.
QJsonArray pageContent(const QJsonObject& json, const QString& failureText = QString());
// A whole number within the int range, fractions truncated.
std::optional<int> pageWholeInt(const QJsonObject& json, const QString& key, const QString& failureText = QString());
std::optional<bool> pageBoolean(const QJsonObject& json, const QString& key, const QString& failureText = QString());

}  // namespace json
}  // namespace tallora
