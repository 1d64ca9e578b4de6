/*
 * Checks json::cutListAfter, which shortens the list found at a path of keys inside JSON text and
 * leaves the other bytes alone. A single table drives it: each row gives a body, the number of
 * items to keep and the exact text expected. Rows with nothing to cut, no list at the path or
 * broken text expect the body back unchanged.
 */
#include "core/json/json_list_cut.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tallora {
namespace {

TEST(JsonListCutTest, KeepsTheFirstItemsOfTheListAndEverythingAroundIt) {
  // Spacing shows where the cut falls: keeping 1 of "[ 1 ,\n 2 , 3 ]" gives "[ 1]", so the blank
  // before the item stays and everything from its end to the bracket goes.
  const struct {
    const char* name;
    const char* body;
    qsizetype keep;
    const char* expected;  // null: the body as it came
  } cases[] = {
      {"a longer list, the keys after it kept", R"({"data":{"content":[1,2,3,4],"size":2},"ok":true})", 2,
       R"({"data":{"content":[1,2],"size":2},"ok":true})"},
      {"items with brackets, quotes and escapes in their strings",
       R"({"data":{"content":[{"n":"a]\"}"},{"n":"b\\"},{"n":"[c"},{"n":"{"}]}})", 2,
       R"({"data":{"content":[{"n":"a]\"}"},{"n":"b\\"}]}})"},
      {"nested lists past the cut", R"({"data":{"content":[[1],[2,[3]],{"x":[4]}]}})", 1,
       R"({"data":{"content":[[1]]}})"},
      {"white space everywhere", "{ \"data\" : { \"content\" : [ 1 ,\n 2 , 3 ] } }", 1,
       "{ \"data\" : { \"content\" : [ 1] } }"},
      {"nothing kept", R"({"data":{"content":[1,2]}})", 0, R"({"data":{"content":[]}})"},
      {"a list as long as kept", R"({"data":{"content":[1,2]}})", 2, nullptr},
      {"a shorter list", R"({"data":{"content":[1]}})", 2, nullptr},
      {"an empty list", R"({"data":{"content":[]}})", 2, nullptr},
      {"the list under a key of the same name elsewhere", R"({"content":[1,2,3],"data":{"content":[1,2,3]}})", 1,
       R"({"content":[1,2,3],"data":{"content":[1]}})"},
      {"no such key", R"({"data":{"rows":[1,2,3]}})", 1, nullptr},
      {"not a list", R"({"data":{"content":"1,2,3"}})", 1, nullptr},
      {"data not an object", R"({"data":[1,2,3]})", 1, nullptr},
      {"a list that never closes", R"({"data":{"content":[1,2,{"a":3})", 1, nullptr},
      {"a string that never closes past the cut", R"({"data":{"content":[1,"2,3]}})", 1, nullptr},
      {"broken inside the kept items", R"({"data":{"content":[1 2,3]}})", 1, nullptr},
      {"not JSON", "<html>", 1, nullptr},
      {"empty", "", 1, nullptr},
  };
  for (const auto& c : cases) {
    const QByteArray body(c.body);
    const QByteArray cut = json::cutListAfter(body, {"data", "content"}, c.keep);
    // Compared byte for byte, since comparing parsed documents would hide changed spacing or key
    // order.
    EXPECT_EQ(cut, c.expected ? QByteArray(c.expected) : body) << c.name;
    if (c.expected) {
      // Only shortened bodies are parsed: some of those returned as they came are not valid JSON.
      QJsonParseError error;
      QJsonDocument::fromJson(cut, &error);
      EXPECT_EQ(error.error, QJsonParseError::NoError) << c.name;
    }
  }
}

}  // namespace
}  // namespace tallora
