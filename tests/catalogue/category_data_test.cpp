/*
 * Tests the category data source and use cases beneath the notifier, with the sandbox as server.
 * One group feeds prepared replies to the data source and compares the page or failure, written
 * out as one line of text, with the expected line. The others check that refusals surface as
 * exceptions in both server styles, and that use cases validate their arguments before sending and
 * trim what they send. Comparing text lets successes and failures of different types share one
 * table.
 */
#include "catalogue/catalogue_fixture.h"
#include "core/errors/invalid_argument_error.h"
#include "features/categories/data/models/category_model.h"
#include "features/categories/presentation/providers/category_providers.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using sandbox::SandboxCatalogue;
using sandbox::SandboxResponse;
using testing::failureOf;

class CategoryDataTest : public testing::CatalogueFixture {
 protected:
  std::shared_ptr<CategoryRemoteDatasource> remote() { return container->read(categoryRemoteDatasourceProvider); }

  // The first page as the data source read it, or its failure.
  QString pageRead(SandboxResponse reply) {
    // Replaces the server's answer for the next list request only, so each case is read through
    // the real client and parser without affecting the one after it.
    catalogue->replyOnce(u"GET /categories/list"_s, std::move(reply));
    // Converts the model to the entity inside the formatter, so the text shows the values after
    // both steps; a failure in either is turned into text too. The two flags print as 0 or 1.
    return testing::outcomeOf(remote()->getCategories(0, 25), [](const CategoryPageModel& model) {
      const CategoryResult page = model.toEntity();
      QStringList names;
      for (const Category& category : page.categories) names << category.name;
      return u"[%1] page %2 size %3 total %4/%5 first %6 last %7"_s.arg(names.join(u','))
          .arg(page.page)
          .arg(page.size)
          .arg(page.totalElements)
          .arg(page.totalPages)
          .arg(page.first)
          .arg(page.last);
    });
  }
};

// Builds one category row as the server would send it. An undefined `img` leaves the key out,
// while a null one keeps the key with a null value, so the two malformed rows can be told apart.
QJsonObject row(const QString& name, const QJsonValue& img = u"cart"_s) {
  QJsonObject object{{"id", u"id-"_s + name}, {"name", name}};
  if (!img.isUndefined()) object.insert("img", img);
  return object;
}

TEST_F(CategoryDataTest, ReadsPagesTolerantlyAndRowsStrictly) {
  struct Case {
    const char* name;
    SandboxResponse reply;
    QString expected;
  };
  // The number, size, totals and last flag differ from the zeros that stand in for absent fields,
  // so a field that was not read would show.
  const QJsonObject full{{"content", QJsonArray{row("A"), row("B")}}, {"number", 1}, {"size", 2},
                         {"totalElements", 4}, {"totalPages", 2}, {"first", false}, {"last", true}};
  // Page fields are lenient: 2.9 is read as 2, while a size of "25" or a first of "true" counts as
  // absent and gives 0. Entries of content that are not objects are skipped, but an object whose
  // img is not text fails the whole page. Missing data, a malformed envelope and a refusal each
  // end in their own kind of failure, so none can pass for an empty page.
  const std::vector<Case> cases{
      {"a whole page", envelopeReply(full), u"[A,B] page 1 size 2 total 4/2 first 0 last 1"_s},
      {"only content, with a number and a text among the rows",
       envelopeReply(QJsonObject{{"content", QJsonArray{row("A"), 7, "texto"}}}),
       u"[A] page 0 size 0 total 0/0 first 0 last 0"_s},
      {"a fractional number and a size as text",
       envelopeReply(QJsonObject{{"content", QJsonArray{}}, {"number", 2.9}, {"size", "25"}, {"first", "true"}}),
       u"[] page 2 size 0 total 0/0 first 0 last 0"_s},
      {"content that is not a list", envelopeReply(QJsonObject{{"content", "x"}, {"size", 5}}),
       u"[] page 0 size 5 total 0/0 first 0 last 0"_s},
      {"a row without img fails the page",
       envelopeReply(QJsonObject{{"content", QJsonArray{row("A"), row("B", QJsonValue::Undefined)}}}),
       u"FormatException CategoryModel: el campo \"img\" debe ser un texto."_s},
      {"a row whose img is null fails the page",
       envelopeReply(QJsonObject{{"content", QJsonArray{row("A", QJsonValue::Null)}}}),
       u"FormatException CategoryModel: el campo \"img\" debe ser un texto."_s},
      {"null data", envelopeReply(QJsonValue::Null, true, u"CATEGORIES_OK"_s),
       u"FormatException La respuesta CATEGORIES_OK no contiene datos."_s},
      {"data that is a list", envelopeReply(QJsonArray{row("A")}),
       u"FormatException El contenido de data no tiene un formato válido."_s},
      {"a body that is a list", SandboxResponse::json(QJsonArray{full}),
       u"FormatException La respuesta del servidor no tiene un formato válido."_s},
      {"a body that is plain text", SandboxResponse{200, "hola", "text/plain"},
       u"FormatException La respuesta del servidor no tiene un formato válido."_s},
      {"an envelope without meta", SandboxResponse::json(QJsonObject{{"success", true}, {"code", "OK"},
                                                                     {"message", "m"}, {"data", full}}),
       u"FormatException ApiResponse: el campo \"meta\" debe ser un objeto."_s},
      {"success false with a page is a refusal, not a page",
       envelopeReply(full, false, u"CATEGORIES_DENIED"_s), u"ApiException CATEGORIES_DENIED | mensaje | 200"_s},
      {"an error reply gives the server's exception itself",
       sandbox::error(503, u"MAINTENANCE"_s, u"En mantenimiento"_s), u"ApiException MAINTENANCE | En mantenimiento | 503"_s},
      {"an error reply without a JSON body stays the client's failure", SandboxResponse{502, "Bad gateway", "text/plain"},
       u"HttpTransportError badResponse"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(pageRead(c.reply), c.expected) << c.name;
}

TEST_F(CategoryDataTest, RefusedMutationsFailInBothStylesOfTheServer) {
  const auto remote = this->remote();
  for (const auto style : {SandboxCatalogue::RefusalStyle::envelope, SandboxCatalogue::RefusalStyle::errorStatus}) {
    catalogue->setRefusalStyle(style);
    // In the envelope style every refusal travels with status 200; in the other, invalid data
    // gives 400, an unknown category 404 and one in use 409. The code and message stay the same.
    const QString status = style == SandboxCatalogue::RefusalStyle::envelope ? u"200"_s : u"400"_s;
    EXPECT_EQ(failureOf(remote->createCategory({u" "_s, u"cart"_s})),
              u"ApiException VALIDATION_ERROR | Los datos de la categoría no son válidos. | "_s + status +
                  u" | name=El nombre es obligatorio."_s);
    const QString missing = status == u"200"_s ? u"200"_s : u"404"_s;
    EXPECT_EQ(failureOf(remote->updateCategory(u"no-existe"_s, {u"Otra"_s, u"box"_s})),
              u"ApiException CATEGORY_NOT_FOUND | Categoría no encontrada | "_s + missing);
    // A category with products cannot go: the refusal must not look like a deletion.
    const QString used = catalogue->categories().front()["id"].toString();
    EXPECT_EQ(failureOf(remote->deleteCategory(used)),
              u"ApiException CATEGORY_IN_USE | La categoría tiene productos asociados. | "_s +
                  (status == u"200"_s ? u"200"_s : u"409"_s));
    EXPECT_EQ(catalogue->categories().front()["id"].toString(), used);
  }
  // None of the refused calls in either style may have added or removed a category.
  EXPECT_EQ(catalogue->categories().size(), SandboxCatalogue::kSeededCategories);
}

TEST_F(CategoryDataTest, UseCasesCheckArgumentsInOrderBeforeAnyRequest) {
  const auto get = container->read(getCategoriesUseCaseProvider);
  const auto create = container->read(createCategoryUseCaseProvider);
  const auto update = container->read(updateCategoryUseCaseProvider);
  const auto remove = container->read(deleteCategoryUseCaseProvider);
  // Both arguments are invalid here, and the message shows that the page is checked before the
  // size. The calls below use the same device: the id is checked before the name, and the name
  // before the icon.
  EXPECT_EQ(failureOf(get->call(-1, 0)), u"ArgumentError La página no puede ser negativa."_s);
  EXPECT_EQ(failureOf(get->call(0, 0)), u"ArgumentError El tamaño de página debe ser mayor que cero."_s);
  EXPECT_EQ(failureOf(create->call(u" "_s, u""_s)), u"ArgumentError El nombre de la categoría es obligatorio."_s);
  EXPECT_EQ(failureOf(create->call(u"Café"_s, u"\t"_s)), u"ArgumentError El icono de la categoría es obligatorio."_s);
  EXPECT_EQ(failureOf(update->call(u" "_s, u""_s, u""_s)),
            u"ArgumentError El identificador de la categoría es obligatorio."_s);
  EXPECT_EQ(failureOf(update->call(u"c-1"_s, u""_s, u""_s)), u"ArgumentError El nombre de la categoría es obligatorio."_s);
  EXPECT_EQ(failureOf(remove->call(u"  "_s)), u"ArgumentError El identificador de la categoría es obligatorio."_s);
  // Has to come before the accepted calls below, as it proves that none of the rejected ones
  // reached the server.
  EXPECT_TRUE(sandbox->requests().empty());
  // The failure names the argument and keeps the value as given.
  const auto named = [](QCoro::Task<Category> task) -> QString {
    try {
      awaitTask(std::move(task));
    } catch (const InvalidArgumentError& e) {
      return e.name() + u" ["_s + e.invalidValue().toString() + u"]"_s;
    }
    return u"no failure"_s;
  };
  // The blank check ignores the space and tab, yet the error carries them untrimmed, so a caller
  // sees what was really passed.
  EXPECT_EQ(named(update->call(u" \t"_s, u""_s, u""_s)), u"categoryId [ \t]"_s);
  EXPECT_EQ(named(update->call(u"c-1"_s, u"Café"_s, u"  "_s)), u"img [  ]"_s);

  // Accepted arguments go out trimmed; the body keeps "name" before "img".
  const Category created = awaitTask(create->call(u"  Café de altura "_s, u" drink "_s));
  EXPECT_EQ(created.name, u"Café de altura"_s);
  // Compares raw bytes, so key order counts: a QJsonObject sorts its keys and would write "img"
  // first.
  EXPECT_EQ(sandbox->requests().back().body, QByteArray(R"({"name":"Café de altura","img":"drink"})"));
  // The padded id must be trimmed before it becomes part of the path, or the request would name
  // another resource.
  awaitTask(remove->call(u"  "_s + created.id + u" "_s));
  EXPECT_EQ(sandbox->requests().back().path, u"/categories/"_s + created.id);

  const CategoryResult page = awaitTask(get->call(1, 25));
  // Pages count from 0, so page 1 holds what is left after the first 25.
  EXPECT_EQ(page.categories.size(), SandboxCatalogue::kSeededCategories - 25);
  const auto query = sandbox->requests().back().query;
  EXPECT_EQ(query.toString(), u"page=1&size=25"_s);
}

}  // namespace
}  // namespace tallora
