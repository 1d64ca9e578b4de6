/*
 * Checks the notifier that holds one establishment's product list: loading, searching, paging,
 * creating, deleting and reading a single product. The tests call it through the container, then
 * compare its state with the sandbox catalogue and with the requests recorded there. Overlapping
 * calls are staged by holding a list route: the request arrives, its answer waits, newer calls
 * run, and the old answer is released last. Rows, search, page and errors live in one shared
 * state, so the tests also check what each operation must leave untouched. The numbers rest on a
 * seed of 30 products in the main establishment and pages of 25 rows.
 */
#include "catalogue/catalogue_fixture.h"
#include "core/errors/invalid_argument_error.h"
#include "features/product/presentation/providers/product_providers.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using sandbox::SandboxCatalogue;
using testing::failureOf;
using testing::waitFor;

class ProductsNotifierTest : public testing::CatalogueFixture {
 protected:
  std::shared_ptr<ProductsNotifier> products() { return container->read(productsProvider); }
  const ProductsState& state() { return products()->state(); }
  // The text serves as the key for holding, counting and replacing replies; as it contains the
  // establishment id, holding one establishment leaves the other free.
  static QString listRoute(const QString& establishmentId) {
    return u"GET /products/establishment/"_s + establishmentId;
  }
  // Dropping the first 4 characters removes "GET " and leaves the path. At least one such request
  // must have been made, because back() on an empty list is undefined.
  QString lastListQuery(const QString& establishmentId) {
    return requestsTo(u"GET"_s, listRoute(establishmentId).mid(4)).back().query.toString();
  }
  QStringList names() {
    QStringList names;
    for (const ProductSummary& row : state().products) names << row.name;
    return names;
  }

  // A valid product that tests spoil one field at a time. The tax at index 2 is the 15% one, on
  // which the expected final price of the creation test depends.
  CreateProductParams newProduct(const QString& name) const {
    CreateProductParams params;
    params.establishmentId = main;
    params.categoryId = catalogue->categories().front()["id"].toString();
    params.taxIvaId = catalogue->taxes(u"IVA"_s)[2]["id"].toString();
    params.name = name;
    params.unit = u"UNIDAD"_s;
    params.cost = 4;
    params.profitMargin = 25;
    params.inventory = true;
    return params;
  }

  const QString main = SandboxCatalogue::kMainEstablishmentId;
  const QString branch = SandboxCatalogue::kBranchEstablishmentId;
};

// The demo company a new user first sees files each product under the
// category a shop would put it in.
TEST_F(ProductsNotifierTest, TheDemoCatalogueFilesEachProductUnderItsOwnCategory) {
  // Both establishments are read into one map keyed by product name, so a name found in both keeps
  // the branch's category. Each load brings one page of at most 25 rows, and a product beyond it
  // would not be in the map.
  awaitTask(products()->load(main, true));
  QHash<QString, QString> categoryOf;
  for (const ProductSummary& row : state().products) categoryOf.insert(row.name, row.categoryName);
  awaitTask(products()->load(branch, true));
  for (const ProductSummary& row : state().products) categoryOf.insert(row.name, row.categoryName);
  const struct {
    QString product;
    QString category;
  } cases[] = {
      {u"Arroz Flor 2 kg"_s, u"Abarrotes"_s},       {u"Azúcar blanca 1 kg"_s, u"Abarrotes"_s},
      {u"Agua sin gas 600 ml"_s, u"Bebidas"_s},      {u"Cola 1,5 L"_s, u"Bebidas"_s},
      {u"Leche entera 1 L"_s, u"Lácteos"_s},         {u"Yogur de fresa"_s, u"Lácteos"_s},
      {u"Pan de molde"_s, u"Panadería"_s},          {u"Detergente 1 kg"_s, u"Limpieza"_s},
      {u"Martillo de uña"_s, u"Ferretería"_s},       {u"Cuaderno universitario"_s, u"Papelería"_s},
      {u"Paracetamol 500 mg"_s, u"Farmacia"_s},      {u"Instalación a domicilio"_s, u"Servicios"_s},
      {u"Ron añejo 750 ml"_s, u"Licores"_s},         {u"Papas fritas 150 g"_s, u"Snacks"_s},
      {u"Jugo de naranja 1 L"_s, u"Bebidas"_s},      {u"Servicio de entrega"_s, u"Servicios"_s},
  };
  for (const auto& c : cases) {
    // A product missing from the map gives an empty category, so it fails here too, with its name
    // printed.
    EXPECT_EQ(categoryOf.value(c.product), c.category) << c.product.toStdString();
  }
}

TEST_F(ProductsNotifierTest, AnAnswerForThePreviousEstablishmentIsDropped) {
  const auto list = products();
  EXPECT_EQ(container->read(productsProvider), list);  // one list for the products page and the point of sale
  awaitTask(list->load(u"   "_s));
  EXPECT_TRUE(sandbox->requests().empty());

  catalogue->holdReplies(listRoute(main));
  // The trimmed id is in the state before any answer arrives, which the next two checks rely on.
  auto first = list->load(u" "_s + main + u" "_s);
  EXPECT_EQ(state().establishmentId, main);
  EXPECT_TRUE(state().isLoading);
  // Without this wait the branch could be loaded before the first request had reached the
  // catalogue, and there would be no late answer to drop.
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  awaitTask(list->load(branch));  // busy: not run without force
  EXPECT_EQ(state().establishmentId, main);

  awaitTask(list->load(branch, true));
  EXPECT_EQ(names().size(), SandboxCatalogue::kSeededBranchProducts);
  catalogue->releaseHeldReplies();
  // The main establishment's answer comes in last. If it were applied, the rows and totals of the
  // branch would be overwritten while the id still said branch.
  awaitTask(std::move(first));
  EXPECT_EQ(state().establishmentId, branch);
  EXPECT_EQ(names().size(), SandboxCatalogue::kSeededBranchProducts);
  EXPECT_EQ(state().totalElements, SandboxCatalogue::kSeededBranchProducts);
  EXPECT_FALSE(state().isBusy());
  EXPECT_FALSE(state().error.has_value());

  // A change of establishment empties the list, the search and the page at once.
  awaitTask(list->search(u"café"_s));
  ASSERT_EQ(state().search, u"café"_s);
  // Holding the reply makes the moment between the start of the load and its answer visible: the
  // old rows must already be gone then.
  catalogue->holdReplies(listRoute(main));
  auto third = list->load(main, true);
  EXPECT_TRUE(state().products.isEmpty());
  EXPECT_FALSE(state().search.has_value());
  EXPECT_EQ(state().page, 0);
  catalogue->releaseHeldReplies();
  awaitTask(std::move(third));
  EXPECT_EQ(state().products.size(), 25);
  // The query carries no search text, so the "café" of the branch has not followed the user to the
  // main establishment.
  EXPECT_EQ(lastListQuery(main), u"page=0&size=25"_s);
}

TEST_F(ProductsNotifierTest, ASearchAnswerOvertakenByANewerSearchIsDropped) {
  const auto list = products();
  awaitTask(list->load(main));
  catalogue->holdReplies(listRoute(main));
  // The search text is trimmed and stored at once, before the answer.
  auto older = list->search(u"  leche "_s);
  EXPECT_EQ(state().search, u"leche"_s);
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  awaitTask(list->search(u"arroz"_s));  // busy: ignored
  EXPECT_EQ(state().search, u"leche"_s);

  // A forced reload frees the list while the search is still on its way; a newer search follows.
  catalogue->stopHolding(listRoute(main));
  awaitTask(list->load(main, true));
  awaitTask(list->search(u"arroz"_s));
  EXPECT_EQ(names(), QStringList{u"Arroz Flor 2 kg"_s});
  catalogue->releaseHeldReplies();
  // The "leche" answer arrives after the "arroz" rows are shown and must change neither the search
  // nor the rows.
  awaitTask(std::move(older));
  EXPECT_EQ(state().search, u"arroz"_s);
  EXPECT_EQ(names(), QStringList{u"Arroz Flor 2 kg"_s});

  // An unchanged search is not asked again; blanks clear the search.
  const int before = hits(listRoute(main));
  // After trimming this equals the current search, so the count of requests stays put.
  awaitTask(list->search(u" arroz"_s));
  EXPECT_EQ(hits(listRoute(main)), before);
  awaitTask(list->search(u"   "_s));
  EXPECT_FALSE(state().search.has_value());
  EXPECT_EQ(names().size(), 25);
  awaitTask(list->clearSearch());
  // The one extra request is the blank search that cleared the filter; clearing again when nothing
  // is set asks for nothing.
  EXPECT_EQ(hits(listRoute(main)), before + 1);
}

TEST_F(ProductsNotifierTest, PagesAndAFailedPageChangeKeepsThePageShown) {
  const auto list = products();
  awaitTask(list->load(main));
  // 30 products at 25 a page make 2 pages, numbered 0 and 1, with 5 rows on the second.
  EXPECT_EQ(state().totalPages, 2);
  awaitTask(list->previousPage());
  awaitTask(list->goToPage(2));
  // Going back from page 0 and going to page 2, one past the last, are both ignored; the only
  // request is the first load.
  EXPECT_EQ(hits(listRoute(main)), 1);
  awaitTask(list->nextPage());
  EXPECT_EQ(state().page, 1);
  EXPECT_EQ(state().numberOfElements, 5);
  EXPECT_TRUE(state().last);
  catalogue->replyOnce(listRoute(main), sandbox::error(500, u"BOOM"_s, u"Falla"_s));
  awaitTask(list->firstPage());
  // The page number moves only with a successful answer, so the state never pairs page 0 with the
  // rows of page 1.
  EXPECT_EQ(state().page, 1);
  EXPECT_EQ(state().error, u"No fue posible cambiar de página."_s);
  // An error status leaves no code in the state, unlike the refusal that follows.
  EXPECT_FALSE(state().errorCode.has_value());
  EXPECT_FALSE(state().isChangingPage);
  // A refusal in the envelope shows the server's message and code.
  catalogue->replyOnce(listRoute(main), envelopeReply(QJsonValue::Null, false, u"PAGE_DENIED"_s));
  awaitTask(list->firstPage());
  EXPECT_EQ(state().error, u"mensaje"_s);
  EXPECT_EQ(state().errorCode, u"PAGE_DENIED"_s);
  const int before = hits(listRoute(main));
  awaitTask(list->goToPage(1));  // the page shown, asked again to recover from the error
  EXPECT_EQ(hits(listRoute(main)), before + 1);
  EXPECT_EQ(state().error, std::nullopt);
  EXPECT_EQ(state().page, 1);
  awaitTask(list->firstPage());
  EXPECT_EQ(state().page, 0);
}

TEST_F(ProductsNotifierTest, CreationAndDeletionKeepThePageConsistent) {
  const auto list = products();
  awaitTask(list->load(main));
  awaitTask(list->nextPage());
  ASSERT_EQ(state().page, 1);

  // Creating from page 1 brings the list back to page 0, where the new product comes first.
  const std::optional<Product> created = awaitTask(list->createProduct(newProduct(u"Quinua 500 g"_s)));
  ASSERT_TRUE(created.has_value());
  // A cost of 4 plus a 25% margin is 5, and 15% tax on that is 5.75.
  EXPECT_EQ(created->basePrice, 5);
  EXPECT_EQ(created->finalPrice, 5.75);
  EXPECT_EQ(state().page, 0);  // the list shows page 0 of the current search
  EXPECT_EQ(names().front(), u"Quinua 500 g"_s);
  EXPECT_EQ(state().totalElements, 31);
  // A new product has no stock until a movement brings it, as on the server.
  EXPECT_EQ(catalogue->product(created->id)->value(u"stockActual"_s), QJsonValue(0));

  // Deleting on page 1 re-reads page 1 until its last row goes, then page 0.
  awaitTask(list->nextPage());
  // With the new product there are 31, so page 1 holds 31 - 25 = 6 rows.
  ASSERT_EQ(state().numberOfElements, 6);
  // Five rounds take the page from 6 rows to 1. The id is taken afresh each time because every
  // deletion re-reads the page, and the ASSERT ends the test on a failed deletion, which would
  // otherwise repeat for ever.
  while (state().page == 1 && state().numberOfElements > 1) {
    const QString id = state().products.front().id;
    ASSERT_TRUE(awaitTask(list->deleteProduct(id)));
    EXPECT_EQ(lastListQuery(main), u"page=1&size=25"_s);
  }
  ASSERT_EQ(state().numberOfElements, 1);
  // Removing the 26th product leaves 25, exactly one page. Page 1 no longer exists, so the list
  // has to ask for page 0 instead.
  ASSERT_TRUE(awaitTask(list->deleteProduct(state().products.front().id)));
  EXPECT_EQ(lastListQuery(main), u"page=0&size=25"_s);
  EXPECT_EQ(state().page, 0);
  EXPECT_EQ(state().totalElements, 25);
  EXPECT_EQ(state().totalPages, 1);
}

TEST_F(ProductsNotifierTest, AMainCodeIsUsedOncePerEstablishment) {
  const auto list = products();
  awaitTask(list->load(main));
  const QString taken = catalogue->products(main).front()[u"codeMain"_s].toString();
  ASSERT_FALSE(taken.isEmpty());
  CreateProductParams twin = newProduct(u"Arroz repetido"_s);
  // Blanks around the code and lower case do not make it a new one; it still counts as taken.
  twin.codeMain = u" "_s + taken.toLower() + u" "_s;
  EXPECT_EQ(awaitTask(list->createProduct(twin)), std::nullopt);
  EXPECT_EQ(state().fieldErrors.keys(), QStringList{u"codeMain"_s});
  // The refused twin was not stored: the seed of 30 is unchanged.
  EXPECT_EQ(catalogue->products(main).size(), 30);

  // Another establishment's catalogue is its own.
  twin.establishmentId = branch;
  EXPECT_TRUE(awaitTask(list->createProduct(twin)).has_value());
}

TEST_F(ProductsNotifierTest, RefusedMutationsKeepTheServersWordsUntilTheNextOne) {
  const auto list = products();
  awaitTask(list->load(main));
  catalogue->setRefusalStyle(SandboxCatalogue::RefusalStyle::envelope);
  CreateProductParams invalid = newProduct(u"  "_s);
  // Two faults in one request show that the field errors arrive together rather than stopping at
  // the first.
  invalid.taxIvaId = u"no-existe"_s;
  EXPECT_EQ(awaitTask(list->createProduct(invalid)), std::nullopt);
  EXPECT_EQ(state().mutationError, u"Los datos del producto no son válidos."_s);
  EXPECT_EQ(state().mutationErrorCode, u"VALIDATION_ERROR"_s);
  EXPECT_EQ(state().fieldErrors.keys(), (QStringList{u"name"_s, u"taxIvaId"_s}));
  EXPECT_FALSE(state().isCreating);

  catalogue->setRefusalStyle(SandboxCatalogue::RefusalStyle::errorStatus);
  // With the reply held, the state can be inspected after the creation has started and before it
  // is refused.
  catalogue->holdReplies(u"POST /products"_s);
  auto second = list->createProduct(invalid);
  EXPECT_FALSE(state().mutationError.has_value());  // cleared when the creation starts
  EXPECT_TRUE(state().fieldErrors.isEmpty());
  EXPECT_EQ(awaitTask(list->createProduct(invalid)), std::nullopt);  // one at a time
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  catalogue->releaseHeldReplies();
  EXPECT_EQ(awaitTask(std::move(second)), std::nullopt);
  // This time the refusal is an error status, so the same invalid product yields the general
  // sentence without code or field errors.
  EXPECT_EQ(state().mutationError, u"No fue posible crear el producto."_s);
  EXPECT_FALSE(state().mutationErrorCode.has_value());
  EXPECT_TRUE(state().fieldErrors.isEmpty());
  // One POST for the envelope refusal and one for the held creation; the call made in between sent
  // nothing.
  EXPECT_EQ(hits(u"POST /products"_s), 2);

  EXPECT_FALSE(awaitTask(list->deleteProduct(u"no-existe"_s)));
  EXPECT_EQ(state().mutationError, u"No fue posible eliminar el producto."_s);
  // A failed deletion reports its error but keeps the page of rows.
  EXPECT_EQ(state().products.size(), 25);
}

TEST_F(ProductsNotifierTest, GetProductNeedsAnIdAndLeavesTheListAlone) {
  const auto list = products();
  awaitTask(list->load(branch));
  const ProductsState before = state();
  EXPECT_EQ(failureOf(list->getProduct(u"  "_s)), u"ArgumentError El identificador del producto es obligatorio."_s);
  try {
    awaitTask(list->getProduct(u" \n"_s));
  } catch (const InvalidArgumentError& e) {
    EXPECT_EQ(e.name(), u"productId"_s);
    // The error carries the id as the caller gave it, not the trimmed text.
    EXPECT_EQ(e.invalidValue().toString(), u" \n"_s);
  }
  const int requests = static_cast<int>(sandbox->requests().size());
  // A null string is treated like a blank one and is refused before a request is made.
  EXPECT_EQ(failureOf(list->getProduct(QString())), u"ArgumentError El identificador del producto es obligatorio."_s);
  EXPECT_EQ(static_cast<int>(sandbox->requests().size()), requests);

  const QString id = catalogue->products(branch).front()["id"].toString();
  const Product product = awaitTask(list->getProduct(u" "_s + id + u" "_s));
  EXPECT_EQ(product.establishmentId, branch);
  // The outer blanks are gone from the path.
  EXPECT_EQ(sandbox->requests().back().path, u"/products/data/"_s + id);
  EXPECT_EQ(state().products.size(), before.products.size());
  EXPECT_FALSE(state().isBusy());

  // The list belongs to the company.
  container->invalidateTenantScoped();
  // The test still owns the old notifier, so a new one cannot share its address and the comparison
  // is reliable. The new one starts without an establishment.
  EXPECT_NE(products(), list);
  EXPECT_FALSE(state().establishmentId.has_value());
}

}  // namespace
}  // namespace tallora
