// The parts of a page a list reads when its server may leave some out: what
// is absent reads as none, what is of another kind fails with the list's own
// words, or reads as none for a list that takes what it can.
#include "core/json/page_reader.h"
#include "core/errors/app_errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

QJsonObject page(const char* json) { return QJsonDocument::fromJson(json).object(); }

const QString kText = u"El campo \"%1\" de la lista debe ser numérico."_s;

// The text of the FormatException `read` throws, or none.
template <class Read>
std::optional<QString> refusal(Read read) {
  try {
    read();
  } catch (const FormatException& e) {
    return e.message();
  }
  return std::nullopt;
}

TEST(PageReaderTest, AWholeNumberIsReadTruncatedAndAnythingElseRefusedOnlyWhenTheListSaysSo) {
  const struct {
    const char* json;
    std::optional<int> read;
    bool refused;  // with a failure text
  } cases[] = {
      {R"({})", std::nullopt, false},
      {R"({"totalPages": null})", std::nullopt, false},
      {R"({"totalPages": 3})", 3, false},
      {R"({"totalPages": 3.9})", 3, false},
      {R"({"totalPages": -2})", -2, false},
      {R"({"totalPages": "3"})", std::nullopt, true},
      {R"({"totalPages": true})", std::nullopt, true},
      {R"({"totalPages": 1e12})", std::nullopt, true},  // past the int range: never a wrapped number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const QJsonObject json = page(c.json);
    EXPECT_EQ(json::pageWholeInt(json, u"totalPages"_s), c.read);
    const std::optional<QString> refused =
        refusal([&] { EXPECT_EQ(json::pageWholeInt(json, u"totalPages"_s, kText), c.read); });
    if (c.refused) {
      EXPECT_EQ(refused, u"El campo \"totalPages\" de la lista debe ser numérico."_s);
    } else {
      EXPECT_FALSE(refused);
    }
  }
}

TEST(PageReaderTest, ContentAndLastAreReadTheSameWay) {
  EXPECT_EQ(json::pageContent(page(R"({"content": [{"id": 1}, 2]})")).size(), 2);  // rows as they came
  for (const char* absent : {R"({})", R"({"content": null, "last": null})"}) {
    EXPECT_TRUE(json::pageContent(page(absent), kText).isEmpty()) << absent;
    EXPECT_FALSE(json::pageBoolean(page(absent), u"last"_s, kText)) << absent;
  }
  const QJsonObject wrong = page(R"({"content": {"id": 1}, "last": "true"})");
  EXPECT_TRUE(json::pageContent(wrong).isEmpty());
  EXPECT_FALSE(json::pageBoolean(wrong, u"last"_s));
  EXPECT_EQ(refusal([&] { json::pageContent(wrong, u"La respuesta no es válida."_s); }),
            u"La respuesta no es válida."_s);
  EXPECT_EQ(refusal([&] { json::pageBoolean(wrong, u"last"_s, u"\"%1\" no es booleano."_s); }),
            u"\"last\" no es booleano."_s);
  EXPECT_EQ(json::pageBoolean(page(R"({"last": false})"), u"last"_s, kText), false);
}

}  // namespace
}  // namespace tallora
