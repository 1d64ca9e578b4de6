#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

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

// Every key present: "content" a list of objects, "number", "size",
// "totalElements", "totalPages" and "numberOfElements" numbers within the int
// range (fractions truncated), "first" and "last" booleans. Anything else
// fails with a FormatException carrying one of the texts.
PageModel readStrictPage(const QJsonObject& json, const StrictPageTexts& texts);

// Nothing fails: rows that are not objects are skipped, a count that is not a
// number within the int range reads as 0, a flag that is not a boolean as false.
PageModel readLenientPage(const QJsonObject& json);

// The strict page's parts, for a page that reads one key by a rule of its own.
QList<QJsonObject> requireObjects(const QJsonObject& json, const QString& key, const StrictPageTexts& texts);
int requireWholeInt(const QJsonObject& json, const QString& key, const QString& failureText);
bool requireBoolean(const QJsonObject& json, const QString& key, const QString& failureText);

// The objects of a list; anything that is not a list, or not an object in it, is skipped.
QList<QJsonObject> objectsIn(const QJsonValue& value);

}  // namespace json
}  // namespace tallora
