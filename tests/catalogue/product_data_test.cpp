/*
 * Covers the product data layer from JSON to entity and back: how strictly pages and products are
 * read, the exact body sent on creation, and the remote datasource against a sandbox server. Small
 * builders give valid JSON, and each test changes one thing in it. Results and failures are both
 * turned into text, so tables of cases can compare success and refusal in the same way. The
 * sandbox's own search and pricing are tested too, since the other tests lean on it.
 */
#include "catalogue/catalogue_fixture.h"
#include "features/product/data/models/product_model.h"
#include "features/product/presentation/providers/product_providers.h"
#include "support/json_edits.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using sandbox::SandboxCatalogue;
using sandbox::SandboxResponse;
using testing::failureOf;
using testing::outcomeOf;

// A valid list row with exactly the twelve keys that are required; removing any of them has to
// make reading fail.
QJsonObject summaryRow() {
  return QJsonObject{{"id", "p-1"},       {"establishmentId", "e-1"}, {"name", "Arroz"},     {"codeMain", "A1"},
                     {"codeAuxiliar", ""}, {"categoryId", "c-1"},      {"categoryName", "Abarrotes"},
                     {"service", false},   {"inventory", true},        {"unit", "UNIDAD"},    {"basePrice", 1},
                     {"finalPrice", 1.15}};
}

// Wraps rows in a valid page. The counts stay at 1 whatever rows are passed, so they say nothing
// about the length of content.
QJsonObject pageJson(const QJsonArray& content = {summaryRow()}) {
  return QJsonObject{{"content", content}, {"number", 0},           {"size", 25}, {"totalElements", 1},
                     {"totalPages", 1},    {"numberOfElements", 1}, {"first", true}, {"last", true}};
}

// A valid full product. It leaves out the optional taxIceId and taxIceFee, so tests can add them
// with a right or a wrong type.
QJsonObject productJson() {
  QJsonObject json{{"id", "p-1"},           {"establishmentId", "e-1"}, {"categoryId", "c-1"},
                   {"categoryName", "Abarrotes"}, {"taxIvaId", "t-1"},  {"taxIvaName", "IVA 15%"},
                   {"taxIvaFee", 15},       {"name", "Arroz"},          {"description", ""},
                   {"codeMain", "A1"},      {"codeAuxiliar", ""},       {"privateProduct", false},
                   {"service", false},      {"tourism", false},         {"inventory", true},
                   {"unit", "UNIDAD"},      {"cost", 1},                {"profitMargin", 30},
                   {"basePrice", 1.3},      {"finalPrice", 1.5},        {"stockActual", 12}};
  return json;
}

// Gives either a one-line summary of the page or the message of the exception. Totals read
// elements/pages and rows read parsed items/numberOfElements, which keeps the number of rows
// really read apart from the number the server claims.
QString readPage(const QJsonObject& json) {
  try {
    const ProductResult page = ProductPageModel::fromJson(json).toEntity();
    return u"page %1 size %2 total %3/%4 rows %5/%6 first %7 last %8"_s.arg(page.page)
        .arg(page.size)
        .arg(page.totalElements)
        .arg(page.totalPages)
        .arg(page.items.size())
        .arg(page.numberOfElements)
        .arg(page.first)
        .arg(page.last);
  } catch (const FormatException& e) {
    return e.message();
  }
}

// Works like readPage for one product. The entity's toString does not show the ICE rate, so its id
// is appended, with "none" when it is absent.
QString readProduct(const QJsonObject& json) {
  try {
    const Product product = ProductModel::fromJson(json).toEntity();
    return product.toString() + u" ice "_s + product.taxIceId.value_or(u"none"_s);
  } catch (const FormatException& e) {
    return e.message();
  }
}

TEST(ProductModels, ARowMissingAnyOfItsTwelveKeysFailsThePageNamingTheKey) {
  const QList<std::pair<QString, QString>> keys{
      {"id", "String"},        {"establishmentId", "String"}, {"name", "String"},       {"codeMain", "String"},
      {"codeAuxiliar", "String"}, {"categoryId", "String"},   {"categoryName", "String"}, {"service", "bool"},
      {"inventory", "bool"},   {"unit", "String"},            {"basePrice", "numérico"}, {"finalPrice", "numérico"}};
  for (const auto& [key, type] : keys) {
    QJsonObject row = summaryRow();
    row.remove(key);
    // The broken row comes second, after a good one: a single bad row fails the whole page, and
    // nothing is skipped or returned in part.
    EXPECT_EQ(readPage(pageJson({summaryRow(), row})),
              u"El campo \"%1\" es requerido y debe ser %2."_s.arg(key, type));
  }
  QJsonObject priceAsText = summaryRow();
  priceAsText.insert("finalPrice", "1.15");
  EXPECT_EQ(readPage(pageJson({priceAsText})), u"El campo \"finalPrice\" es requerido y debe ser numérico."_s);
  // A 1 is not accepted as true, just as "1.15" above is not accepted as a number.
  QJsonObject serviceAsNumber = summaryRow();
  serviceAsNumber.insert("service", 1);
  EXPECT_EQ(readPage(pageJson({serviceAsNumber})), u"El campo \"service\" es requerido y debe ser bool."_s);
}

TEST(ProductModels, ReadsThePageNumberAndCountsStrictly) {
  // Applies the changes one after another to a fresh valid page. QJsonValue::Undefined stands for
  // a key that is not there at all, as opposed to Null, which is present without a value.
  const auto with = [](std::initializer_list<std::pair<const char*, QJsonValue>> changes) {
    QJsonObject json = pageJson();
    for (const auto& [key, value] : changes) json = testing::withKey(json, QString::fromLatin1(key), value);
    return json;
  };
  struct Case {
    QJsonObject json;
    QString expected;
  };
  // The page number comes from "number" when that is numeric, otherwise from pageable.pageNumber:
  // the text "2" is passed over for 3.7, which is cut to 3. When neither is numeric the page is
  // refused. Counts are cut in the same way, 4.9 to 4, but have no second source, so a missing or
  // textual one is refused by name. Content must be a list made up of objects only.
  const std::vector<Case> cases{
      {pageJson(), u"page 0 size 25 total 1/1 rows 1/1 first 1 last 1"_s},
      {with({{"number", QJsonValue::Undefined}, {"pageable", QJsonObject{{"pageNumber", 3}}}}),
       u"page 3 size 25 total 1/1 rows 1/1 first 1 last 1"_s},
      {with({{"number", "2"}, {"pageable", QJsonObject{{"pageNumber", 3.7}}}}),
       u"page 3 size 25 total 1/1 rows 1/1 first 1 last 1"_s},
      {with({{"number", 2.0}}), u"page 2 size 25 total 1/1 rows 1/1 first 1 last 1"_s},
      {with({{"number", QJsonValue::Undefined}}), u"No fue posible determinar el número de página."_s},
      {with({{"number", QJsonValue::Null}, {"pageable", QJsonObject{{"pageNumber", "3"}}}}),
       u"No fue posible determinar el número de página."_s},
      {with({{"totalPages", 4.9}}), u"page 0 size 25 total 1/4 rows 1/1 first 1 last 1"_s},
      {with({{"totalPages", "4"}}), u"El campo \"totalPages\" es requerido y debe ser numérico."_s},
      {with({{"size", QJsonValue::Undefined}}), u"El campo \"size\" es requerido y debe ser numérico."_s},
      {with({{"numberOfElements", "1"}}), u"El campo \"numberOfElements\" es requerido y debe ser numérico."_s},
      {with({{"first", 1}}), u"El campo \"first\" es requerido y debe ser bool."_s},
      {with({{"last", QJsonValue::Null}}), u"El campo \"last\" es requerido y debe ser bool."_s},
      {with({{"content", QJsonValue::Undefined}}), u"El campo \"content\" es requerido y debe ser una lista."_s},
      {with({{"content", QJsonArray{summaryRow(), "x"}}}), u"Cada elemento de \"content\" debe ser un objeto JSON."_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readPage(c.json), c.expected) << QJsonDocument(c.json).toJson(QJsonDocument::Compact).toStdString();
  }
}

TEST(ProductModels, ReadsAFullProductWithItsOptionalRates) {
  const auto with = [](const char* key, const QJsonValue& value) {
    QJsonObject json = productJson();
    json.insert(QString::fromLatin1(key), value);
    return json;
  };
  EXPECT_EQ(readProduct(productJson()), u"Product(id: p-1, name: Arroz, codeMain: A1, establishmentId: e-1) ice none"_s);
  EXPECT_EQ(readProduct(with("taxIceId", "t-5")),
            u"Product(id: p-1, name: Arroz, codeMain: A1, establishmentId: e-1) ice t-5"_s);
  // Optional values may be missing, but one of the wrong type is still refused. Their messages do
  // not name the key, unlike those of the required fields below.
  EXPECT_EQ(readProduct(with("taxIceId", 5)), u"Se esperaba un String o null."_s);
  EXPECT_EQ(readProduct(with("taxIceFee", "12")), u"Se esperaba un valor numérico o null."_s);
  EXPECT_EQ(readProduct(with("stockActual", "12")), u"Se esperaba un valor numérico o null."_s);
  EXPECT_EQ(readProduct(with("service", 1)), u"El campo \"service\" es requerido y debe ser bool."_s);
  EXPECT_EQ(readProduct(with("taxIvaFee", QJsonValue::Null)), u"El campo \"taxIvaFee\" es requerido y debe ser numérico."_s);
  // Keys are read in order: the first offending one decides.
  QJsonObject twoFaults = with("unit", 3);
  twoFaults.insert("categoryName", false);
  EXPECT_EQ(readProduct(twoFaults), u"El campo \"categoryName\" es requerido y debe ser String."_s);
}

TEST(ProductModels, TheBodyCarriesSixteenKeysInOrderWithNullsForAbsentRates) {
  CreateProductParams params;
  params.establishmentId = u"e-1"_s;
  params.categoryId = u"c-1"_s;
  params.taxIvaId = u"t-1"_s;
  params.name = u"Arroz"_s;
  params.unit = u"UNIDAD"_s;
  params.cost = 2;
  params.profitMargin = 12.5;
  params.inventory = true;
  // Compares the serialised bytes and not parsed objects, because QJsonObject sorts its keys and
  // would hide a change of order. It also pins down that absent rates are written as null, that
  // unset texts are sent empty, and that a whole cost of 2 is written as 2.0.
  EXPECT_EQ(ProductRequest::fromParams(params).toJson().toJson(),
            QByteArray(R"({"establishmentId":"e-1","categoryId":"c-1","taxIvaId":"t-1","taxIceId":null,)"
                       R"("taxIrbpnrId":null,"name":"Arroz","description":"","codeMain":"","codeAuxiliar":"",)"
                       R"("privateProduct":false,"service":false,"tourism":false,"inventory":true,"unit":"UNIDAD",)"
                       R"("cost":2.0,"profitMargin":12.5})"));
  params.taxIceId = u"t-5"_s;
  const OrderedJsonObject body = ProductRequest::fromParams(params).toJson();
  EXPECT_EQ(body.keys().size(), 16);
  EXPECT_EQ(body.value(u"taxIceId"_s), QJsonValue(u"t-5"_s));
  // The price is left out of the request: the server works it out from cost and margin.
  EXPECT_FALSE(body.keys().contains(u"basePrice"_s));
}

// The sandbox's search folds case and accents as the server does: Latin-1
// through its table, anything else through Unicode normalisation.
TEST(SandboxSearch, FoldsCaseAndAccentsInTheNamedFieldsOnly) {
  // The description holds a word that none of the searched fields has, so a hit on "escondido"
  // would mean that the search looks beyond the fields it was given.
  const QJsonObject record{{"name", ""}, {"codeMain", "P0001"}, {"description", "escondido"}};
  // "p000" finds the row through its code, whatever the name, and an empty search matches. Folding
  // drops case and accents but no letters: "cafés" is not found in "Café", because the s is
  // missing.
  const struct {
    QString search;
    QString name;
    bool found;
  } cases[] = {
      {u"azucar"_s, u"Azúcar blanca 1 kg"_s, true},  {u"AZÚCAR"_s, u"azúcar"_s, true},
      {u"cedeno"_s, u"Cedeño"_s, true},              {u"ÑANDÚ"_s, u"ñandu"_s, true},
      {u"pinguino"_s, u"Pingüino"_s, true},          {u"æ"_s, u"ÆRØ"_s, true},
      {u"cafe"_s, u"Café ☕ 250 g"_s, true},         {u"δελτα"_s, u"ΔΈΛΤΑ"_s, true},
      {u"p000"_s, u"Arroz"_s, true},                 {u""_s, u"Arroz"_s, true},
      {u"leche"_s, u"Azúcar"_s, false},              {u"escondido"_s, u"Arroz"_s, false},
      {u"cafés"_s, u"Café"_s, false},
  };
  for (const auto& c : cases) {
    QJsonObject row = record;
    row["name"] = c.name;
    // The search text is given once to the matcher, which is then called with a record and the
    // fields to look in.
    EXPECT_EQ(sandbox::SearchMatch(c.search)(row, {"name", "codeMain"}), c.found)
        << c.search.toStdString() << " in " << c.name.toStdString();
  }
}

class ProductDataTest : public testing::CatalogueFixture {
 protected:
  std::shared_ptr<ProductRemoteDatasource> remote() { return container->read(productRemoteDatasourceProvider); }
  const QString mainId = SandboxCatalogue::kMainEstablishmentId;
  // Method and path together, as replyOnce expects them; requestsTo takes them apart, so the tests
  // there drop the leading "GET " with mid(4).
  const QString listRoute = u"GET /products/establishment/"_s + SandboxCatalogue::kMainEstablishmentId;
};

TEST_F(ProductDataTest, ListsAnEstablishmentWithATrimmedSearch) {
  // Puts the counts before the names, so a test can cut the text with left() and check the counts
  // alone, without depending on which products are listed.
  const auto names = [](const ProductPageModel& page) {
    QStringList names;
    for (const auto& row : page.content) names << row.summary.name;
    return u"%1 of %2: "_s.arg(page.numberOfElements).arg(page.totalElements) + names.join(u", "_s);
  };
  // Pages are zero-based: with 30 products in pages of 25, page 1 holds the remaining 5.
  EXPECT_EQ(outcomeOf(remote()->getProducts(mainId, 1, std::nullopt, 25), names).left(8), u"5 of 30:"_s);
  EXPECT_EQ(requestsTo(u"GET"_s, listRoute.mid(4)).back().query.toString(), u"page=1&size=25"_s);
  EXPECT_EQ(outcomeOf(remote()->getProducts(mainId, 0, u"  leche "_s, 10), names), u"1 of 1: Leche entera 1 L"_s);
  EXPECT_EQ(requestsTo(u"GET"_s, listRoute.mid(4)).back().query.toString(), u"search=leche&page=0&size=10"_s);
  // A search made only of spaces is the same as none: the parameter is missing from the query and
  // all 30 products are counted.
  EXPECT_EQ(outcomeOf(remote()->getProducts(mainId, 0, u"   "_s, 10), names).left(9), u"10 of 30:"_s);
  EXPECT_EQ(requestsTo(u"GET"_s, listRoute.mid(4)).back().query.toString(), u"page=0&size=10"_s);
  EXPECT_EQ(outcomeOf(remote()->getProducts(SandboxCatalogue::kBranchEstablishmentId, 0, std::nullopt, 25), names)
                .left(7),
            u"4 of 4:"_s);
}

// A server that ignores the page size: the rows past the page are never read,
// so one broken there refuses nothing, while one within the page still does.
TEST_F(ProductDataTest, AListLongerThanThePageIsReadUpToThePageOnly) {
  // Forty rows for a page of 25. The quote and brackets in the names are there for a reader that
  // stops early: inside a string they must not be taken for the end of a row or of the list.
  QJsonArray rows;
  for (int i = 0; i < 40; ++i) {
    QJsonObject row = summaryRow();
    row["id"] = u"p-%1"_s.arg(i);
    row["name"] = u"Arroz ]\"[ %1"_s.arg(i);
    rows.append(row);
  }
  // Index 30 lies past the 25 rows that are read, so this empty object goes unnoticed and the
  // result ends at p-24.
  rows[30] = QJsonObject{};
  const auto ids = [](const ProductPageModel& page) {
    QStringList ids;
    for (const auto& row : page.content) ids << row.summary.id;
    return u"%1 rows, %2 .. %3, %4"_s.arg(ids.size()).arg(ids.front(), ids.back(), page.content.back().summary.name);
  };
  catalogue->replyOnce(listRoute, envelopeReply(pageJson(rows)));
  EXPECT_EQ(outcomeOf(remote()->getProducts(mainId, 0, std::nullopt, 25), ids), u"25 rows, p-0 .. p-24, Arroz ]\"[ 24"_s);

  // Index 3 is within the page, so the same kind of empty object now refuses the whole reply.
  rows[3] = QJsonObject{};
  catalogue->replyOnce(listRoute, envelopeReply(pageJson(rows)));
  EXPECT_EQ(failureOf(remote()->getProducts(mainId, 0, std::nullopt, 25)),
            u"FormatException El campo \"id\" es requerido y debe ser String."_s);
}

TEST_F(ProductDataTest, ReadsEachReplyStrictly) {
  const QString productId = catalogue->products(mainId).front()["id"].toString();
  const QString readRoute = u"GET /products/data/"_s + productId;
  // Each lambda makes its call and gives the failure as text: the kind of exception, then its
  // message or its code, message and status. A call that succeeds gives "ok", as the deletions
  // below expect. They are run only after the case's reply has been queued.
  const auto list = [this] { return failureOf(remote()->getProducts(mainId, 0, std::nullopt, 25)); };
  const auto read = [this, productId] { return failureOf(remote()->getProduct(productId)); };
  // An empty request is enough, because the queued reply is returned whatever the body says.
  const auto create = [this] { return failureOf(remote()->createProduct({})); };
  const auto remove = [this, productId] { return failureOf(remote()->deleteProduct(productId)); };
  struct Case {
    const char* name;
    QString route;
    SandboxResponse reply;
    std::function<QString()> call;
    QString expected;
  };
  // The shape of the data is checked before the success flag: a broken row with success false is a
  // FormatException, while a valid page with success false gives the server's code. A creation
  // needs data even when success is true; a deletion ignores the data and looks only at the flag.
  // An error status never gets that far and comes back as HttpTransportError.
  const std::vector<Case> cases{
      {"a body that is a list", listRoute, SandboxResponse::json(QJsonArray{}), list,
       u"FormatException Se esperaba un objeto JSON válido para respuesta de la API."_s},
      {"list data that is a list", listRoute, envelopeReply(QJsonArray{}), list,
       u"FormatException Se esperaba un objeto JSON válido para data del listado de productos."_s},
      {"product data that is text", readRoute, envelopeReply("x"), read,
       u"FormatException Se esperaba un objeto JSON válido para data del producto."_s},
      {"created data that is a number", u"POST /products"_s, envelopeReply(3), create,
       u"FormatException Se esperaba un objeto JSON válido para data del producto creado."_s},
      {"success true without data", u"POST /products"_s, envelopeReply(QJsonValue::Null, true, u"CREATED"_s), create,
       u"ApiException CREATED | mensaje | 200"_s},
      {"success false with a page", listRoute, envelopeReply(pageJson(), false, u"DENIED"_s), list,
       u"ApiException DENIED | mensaje | 200"_s},
      {"a bad row although success is false", listRoute, envelopeReply(pageJson({QJsonObject{}}), false, u"DENIED"_s),
       list, u"FormatException El campo \"id\" es requerido y debe ser String."_s},
      {"a deletion without data", u"DELETE /products/"_s + productId, envelopeReply(QJsonValue::Null), remove, u"ok"_s},
      {"a deletion with any data", u"DELETE /products/"_s + productId, envelopeReply(QJsonArray{1}), remove, u"ok"_s},
      {"a refused deletion", u"DELETE /products/"_s + productId, envelopeReply(QJsonValue::Null, false, u"IN_USE"_s),
       remove, u"ApiException IN_USE | mensaje | 200"_s},
      {"an error status is the client's failure", readRoute, sandbox::error(404, u"PRODUCT_NOT_FOUND"_s, u"No"_s), read,
       u"HttpTransportError PRODUCT_NOT_FOUND | No | 404"_s},
  };
  for (const Case& c : cases) {
    // The reply is queued for one request only, so a case cannot leak into the next as long as its
    // call uses the same route.
    catalogue->replyOnce(c.route, c.reply);
    EXPECT_EQ(c.call(), c.expected) << c.name;
  }
  // Ids stay one path segment.
  EXPECT_EQ(failureOf(remote()->getProduct(u"../categories/list"_s)),
            u"HttpTransportError PRODUCT_NOT_FOUND | Producto no encontrado | 404"_s);
}

// The sandbox prices a product from its cost and margin on their decimals,
// rounded once: in binary 0,10 at 15 % was 0,11, 0,15 at 50 % 0,22 and 0,35
// at 30 % 0,45. A negative margin is refused under its field.
TEST_F(ProductDataTest, TheSandboxPricesFromCostAndMarginOnTheDecimals) {
  // The exact products are 0.115, 0.225 and 0.455, which round up to 0.12, 0.23 and 0.46. The
  // fourth shows why rounding happens once: 0.1049 at 0.5 % is 0.1054245, so 0.11, whereas
  // rounding the cost to 0.10 first would give 0.1005 and then 0.10.
  const struct {
    double cost, margin, basePrice;
  } cases[] = {{0.10, 15, 0.12}, {0.15, 50, 0.23}, {0.35, 30, 0.46}, {0.1049, 0.5, 0.11}, {4, 25, 5}};
  int number = 0;
  for (const auto& c : cases) {
    CreateProductParams params;
    params.establishmentId = mainId;
    // Category and tax ids are taken from the sandbox's own records, so the product refers to
    // entries that exist there.
    params.categoryId = catalogue->categories().front()["id"].toString();
    params.taxIvaId = catalogue->taxes(u"IVA"_s)[2]["id"].toString();
    // The counter gives each product its own name and also marks the first pass, where the
    // negative margin is tried.
    params.name = u"Caramelo %1"_s.arg(++number);
    params.unit = u"UNIDAD"_s;
    params.cost = c.cost;
    params.profitMargin = c.margin;
    const ProductModel created = awaitTask(remote()->createProduct(CreateProductRequest::fromParams(params)));
    // EXPECT_EQ compares doubles exactly, so the price has to be the very double that the decimal
    // literal gives, with no tolerance for a binary remainder.
    EXPECT_EQ(created.product.basePrice, c.basePrice) << c.cost << " at " << c.margin << " %";
    if (number == 1) {
      // Only the name and the margin change, so the margin is what gets refused. The params belong
      // to this pass of the loop, so the negative value does not reach the next case. The failure
      // text ends with the field errors, written as field=message.
      params.name = u"Caramelo negativo"_s;
      params.profitMargin = -15;
      EXPECT_EQ(failureOf(remote()->createProduct(CreateProductRequest::fromParams(params))),
                u"HttpTransportError VALIDATION_ERROR | Los datos del producto no son válidos. | 400 | "
                u"profitMargin=El margen no puede ser negativo."_s);
    }
  }
}

}  // namespace
}  // namespace tallora
