/*
 * Checks that OrderedJsonObject writes the same text as QJsonDocument for single values, yet keeps
 * keys in the order they were inserted, which QJsonObject does not. The first test takes its
 * expected text from Qt itself, and the second spells it out, because Qt's own objects could not
 * produce that order. Both build objects through insert calls and compare the bytes of toJson().
 */
#include "core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tallora {
namespace {

// What QJsonDocument writes for one value, the array around it cut off.
QByteArray documentText(const QJsonValue& value) {
  // A QJsonDocument holds an array or an object, not a bare value, hence the wrapping. For true
  // the compact text is "[true]", and dropping the first and last byte leaves "true".
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

TEST(OrderedJsonObjectTest, WritesEveryKindOfValueAsQJsonDocumentDoes) {
  // Values that JSON cannot express, such as NaN, infinity and undefined, need no handwritten
  // answer here, as Qt's choice is the expected one. 9007199254740993 is 2^53 + 1, which a double
  // cannot hold, so a detour through double would show.
  const QJsonValue values[] = {
      QJsonValue(QJsonValue::Null),
      true,
      false,
      0,
      -7,
      qint64(9007199254740993),
      std::numeric_limits<qint64>::min(),
      0.0,
      -0.0,
      0.1,
      1.25,
      15.0,
      1e6,
      123456789.125,
      1e15,
      1e21,
      -2.5e-7,
      5e-324,
      std::numeric_limits<double>::max(),
      std::nan(""),
      std::numeric_limits<double>::infinity(),
      QString(),
      QStringLiteral("p-1"),
      QStringLiteral("say \"hi\" \\ back/slash"),
      QStringLiteral("tab\tline\nreturn\r\b\f\x01\x1f"),
      QString(QChar(0x7f)),
      QStringLiteral("Año número 5 — café"),
      QStringLiteral("emoji 🧾"),
      QString(QChar(0xd800)),
      QJsonArray{1, QStringLiteral("a")},
      QJsonObject{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}},
      QJsonValue(QJsonValue::Undefined),
  };
  for (const QJsonValue& value : values) {
    OrderedJsonObject object;
    object.insert(QStringLiteral("k"), value);
    EXPECT_EQ(object.toJson().toStdString(), ("{\"k\":" + documentText(value) + "}").toStdString());
  }
}

TEST(OrderedJsonObjectTest, KeepsTheOrderOfKeysNestedObjectsAndArrays) {
  OrderedJsonObject line;
  // insertReal keeps the mark of a real number: 15 is written as 15.0.
  line.insert(QStringLiteral("z"), 1).insertReal(QStringLiteral("a"), 15);
  OrderedJsonObject second;
  second.insert(QStringLiteral("y"), QStringLiteral("é"));
  OrderedJsonObject body;
  body.insert(QStringLiteral("name"), QStringLiteral("x"))
      .insertObject(QStringLiteral("one"), line)
      .insertArray(QStringLiteral("lines"), {line, second})
      .insertArray(QStringLiteral("none"), {})
      .insert(QStringLiteral("name"), QStringLiteral("replaced in place"));

  // The second insert of "name" changes its value but not its place at the front.
  EXPECT_EQ(body.toJson(), QByteArray(R"({"name":"replaced in place","one":{"z":1,"a":15.0},)"
                                      R"("lines":[{"z":1,"a":15.0},{"y":"é"}],"none":[]})"));
  EXPECT_EQ(body.keys(), QStringList({"name", "one", "lines", "none"}));
  // Read back, nested members are plain JSON values again.
  EXPECT_EQ(body.value(QStringLiteral("one")), QJsonValue(QJsonObject{{"z", 1}, {"a", 15}}));
  EXPECT_EQ(body.value(QStringLiteral("lines")),
            QJsonValue(QJsonArray{QJsonObject{{"z", 1}, {"a", 15}}, QJsonObject{{"y", QStringLiteral("é")}}}));
  EXPECT_EQ(body.toObject().value(QStringLiteral("none")), QJsonValue(QJsonArray()));
  EXPECT_TRUE(body.value(QStringLiteral("missing")).isUndefined());
}

}  // namespace
}  // namespace tallora
