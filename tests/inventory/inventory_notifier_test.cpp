/*
 * Drives the stock notifier, and in the last test the product detail notifier, against the sandbox
 * server, then checks the state they expose and the requests the sandbox recorded. Tests take
 * product ids from the fixture, await the notifier's tasks and read the outcome through state().
 * The races share one order: hold a route's replies, start the call, wait until one reply is held,
 * do the competing action, release, then await the first task. Without the wait for the held
 * reply, the competing action could run before the request had reached the server.
 */
#include "core/network/network_providers.h"
#include "inventory/inventory_fixture.h"
#include "support/company_switch.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using sandbox::SandboxCatalogue;
using sandbox::SandboxInventory;
using testing::awaitTask;
using testing::waitFor;

class InventoryNotifierTest : public testing::InventoryFixture {
 protected:
  // Looks the notifier up in the container on each call, so after a company switch it reads the
  // second company's notifier and not the one a test kept in a variable.
  const ProductInventoryState& state() { return inventory()->state(); }
  QString inventoryRoute(const QString& id) const { return u"GET /inventory-movements/inventory/product/"_s + id; }
  QString movementsRoute(const QString& id) const { return u"GET /inventory-movements/product/"_s + id; }
  // `operation` is the last part of the path, such as add-stock; count and bodies come from what
  // the sandbox recorded.
  QList<sandbox::SandboxRequest> posts(const QString& operation) const {
    return requestsTo(u"POST"_s, u"/inventory-movements/"_s + operation);
  }
  // Waits for the whole entry, with the re-read of the figures that follows when its product is
  // the one held. The answer is empty when the entry is refused or its reply cannot be read. The
  // observation "Factura 12" is the mark by which a later test recognises A's movements.
  std::optional<InventoryMovement> entry(const QString& product, double quantity) {
    return awaitTask(inventory()->addStock(product, InventoryMovementType::purchase, quantity, u"PURCHASE_ORDER"_s,
                                           SandboxCatalogue::kMainEstablishmentId, u"Factura 12"_s));
  }
};

// The operations take their product as an argument, and the id passed must be the one written,
// whatever was opened before. The request body and the server's stock of both products are
// checked, since the state alone could look right while A was changed.
TEST_F(InventoryNotifierTest, AnEntryOnBLandsOnBAfterAWasOpened) {
  const QString a = productAt(0);
  const QString b = productAt(1);
  const auto notifier = inventory();
  awaitTask(notifier->load(a));
  ASSERT_EQ(state().productId, a);
  EXPECT_EQ(state().inventory->stockActual, 24);
  awaitTask(notifier->load(b));
  ASSERT_EQ(state().productId, b);

  const auto created = entry(b, 6);
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->newStock, 30);
  ASSERT_EQ(posts(u"add-stock"_s).size(), 1);
  EXPECT_EQ(posts(u"add-stock"_s)[0].json()["productId"].toString(), b);
  EXPECT_EQ(stockActualOf(b), 30);
  EXPECT_EQ(stockActualOf(a), 24);
  // The figures and the history were read again, for B.
  EXPECT_EQ(state().inventory->stockActual, 30);
  EXPECT_EQ(state().movements.first().id, created->id);
  // The product had one movement before the entry, so the total is 1 + 1.
  EXPECT_EQ(state().totalMovementElements, 2);
  EXPECT_FALSE(state().isAddingStock);

  // Exit and adjustment name their product the same way.
  ASSERT_TRUE(awaitTask(notifier->removeStock(b, InventoryMovementType::damaged, 2.5, u"DAMAGED_PRODUCT"_s,
                                              SandboxCatalogue::kMainEstablishmentId, std::nullopt)));
  EXPECT_EQ(state().inventory->stockActual, 27.5);
  // A damaged exit counts twice: 2.5 leaves the actual stock (30 to 27.5) and is added to the
  // damaged stock.
  EXPECT_EQ(state().inventory->stockDamaged, 2.5);
  // The quantity of an adjustment is the new level, not a difference: 27.5 becomes 40, not 67.5.
  ASSERT_TRUE(awaitTask(notifier->adjustStock(b, 40, std::nullopt)));
  EXPECT_EQ(state().inventory->stockActual, 40);
  EXPECT_EQ(posts(u"adjust-stock"_s)[0].json()["productId"].toString(), b);
  EXPECT_EQ(stockActualOf(a), 24);
}

TEST_F(InventoryNotifierTest, ALateReplyForANeverShowsUnderB) {
  const QString a = productAt(0);
  const QString b = productAt(1);
  const auto notifier = inventory();
  awaitTask(notifier->load(a));
  ASSERT_TRUE(entry(a, 1).has_value());  // A now has 25

  // A's refresh is answered late, after B was opened and read.
  stock->holdReplies(inventoryRoute(a));
  auto late = notifier->refresh();
  ASSERT_TRUE(waitFor([&] { return stock->heldReplies() == 1; }));
  // Not awaited yet: the checks below see the state as load() leaves it when it first suspends,
  // with the product already changed and the old figures already cleared.
  auto opening = notifier->load(b);
  // B never shows A's figures or movements while its own are on the way.
  EXPECT_EQ(state().productId, b);
  EXPECT_FALSE(state().inventory.has_value());
  EXPECT_TRUE(state().movements.isEmpty());
  EXPECT_TRUE(state().isLoading);
  awaitTask(std::move(opening));
  // A stands at 25 and B at 24, so a figure landing under the wrong product would show here.
  EXPECT_EQ(state().inventory->stockActual, 24);
  stock->releaseHeldReplies();
  awaitTask(std::move(late));
  EXPECT_EQ(state().productId, b);
  EXPECT_EQ(state().inventory->stockActual, 24);
  for (const InventoryMovement& movement : state().movements) EXPECT_NE(movement.observation, u"Factura 12"_s);

  // An entry on A whose reload is overtaken by B's load writes nothing under B.
  awaitTask(notifier->load(a));
  // The release above also ended the first hold, or the load of A just before this could not have
  // finished, so the hold is set anew.
  stock->holdReplies(inventoryRoute(a));
  // The hold is on the figures' route and not on the POST. Once a reply is held the entry is
  // stored, and what comes late is the reload after it.
  auto addOnA = notifier->addStock(a, InventoryMovementType::purchase, 5, u"OTHER"_s,
                                   SandboxCatalogue::kMainEstablishmentId, std::nullopt);
  ASSERT_TRUE(waitFor([&] { return stock->heldReplies() == 1; }));
  awaitTask(notifier->load(b));
  stock->releaseHeldReplies();
  // The caller still gets the movement although its reload was overtaken, because the stock was
  // written: 25 + 5 = 30.
  EXPECT_TRUE(awaitTask(std::move(addOnA)).has_value());
  EXPECT_EQ(stockActualOf(a), 30);
  EXPECT_EQ(state().productId, b);
  EXPECT_EQ(state().inventory->stockActual, 24);
  // The overtaken entry must drop its busy flag too, or B would be left looking busy with A's
  // work.
  EXPECT_FALSE(state().isBusy());
}

// Stock is one company's: once the session moves to another company none of
// the first's figures or movements stay, and a read of the first still on its
// way lands nowhere.
TEST_F(InventoryNotifierTest, AnotherCompanySeesNoneOfTheFirstsStock) {
  testing::CompanySwitch companies(*container, *sandbox);
  companies.signIn(u"user-1"_s, u"tenant-1"_s);
  const QString a = productAt(0);
  const auto first = inventory();
  awaitTask(first->load(a));
  // Figures and movements must be there first, or the empty checks after the switch would prove
  // nothing.
  ASSERT_EQ(state().inventory->stockActual, 24);
  ASSERT_FALSE(state().movements.isEmpty());
  stock->holdReplies(inventoryRoute(a));
  auto late = first->refresh();
  ASSERT_TRUE(waitFor([&] { return stock->heldReplies() == 1; }));

  companies.toSecondCompany();
  const auto second = inventory();
  EXPECT_NE(second, first);
  // `first` is a shared pointer, so the disposed notifier stays alive and its pending refresh can
  // still run to its end.
  EXPECT_TRUE(first->isDisposed());
  EXPECT_FALSE(state().productId.has_value());
  EXPECT_FALSE(state().inventory.has_value());
  EXPECT_TRUE(state().movements.isEmpty());
  stock->releaseHeldReplies();
  // The refresh belongs to the first notifier while state() reads the second, so the checks that
  // follow show that its reply did not land there.
  awaitTask(std::move(late));
  EXPECT_FALSE(state().inventory.has_value());
  EXPECT_TRUE(state().movements.isEmpty());
}

// The recent movements (the dashboard's list) are the company's own: the
// first company's new entry heads its list, and the second company, asking
// for the same list, reads none of the first's.
TEST_F(InventoryNotifierTest, TheRecentMovementsAreTheCompanysOwn) {
  testing::CompanySwitch companies(*container, *sandbox);
  companies.signIn(u"user-1"_s, u"tenant-1"_s);
  const auto created = entry(productAt(0), 2);
  ASSERT_TRUE(created.has_value());
  // Asks through the API client that the container gives at the moment of the call, so the same
  // lambda can serve both companies. A reply without the expected fields would read as an empty
  // list, which is why the first list must not be empty.
  const auto recent = [this] {
    HttpRequestOptions options;
    options.query.append({u"size"_s, u"50"_s});
    const HttpResponse reply =
        awaitTask(container->read(apiClientProvider)->client()->get(u"/inventory-movements/recent"_s, options));
    QStringList ids;
    for (const QJsonValue& movement : reply.json["data"]["content"].toArray()) ids << movement["id"].toString();
    return ids;
  };
  const QStringList first = recent();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first.front(), created->id);

  companies.toSecondCompany();
  EXPECT_EQ(recent(), QStringList());
  // An empty list alone could also mean that nothing was asked; two recorded requests rule that
  // out.
  EXPECT_EQ(requestsTo(u"GET"_s, u"/inventory-movements/recent"_s).size(), 2);
}

TEST_F(InventoryNotifierTest, ALateNextPageOfANeverShowsUnderB) {
  const QString a = productAt(2);
  const QString b = productAt(3);
  // Eleven entries and the movement already there make 12, more than the 10 of a page, so there is
  // a second page to be late.
  for (int i = 0; i < 11; ++i) entry(a, 1);
  const auto notifier = inventory();
  awaitTask(notifier->load(a));
  ASSERT_TRUE(state().hasMoreMovements);

  // A's second page is answered after B was opened and read.
  stock->holdReplies(movementsRoute(a));
  // First and next pages share this route, so the hold has to follow A's load; set earlier, it
  // would have caught the first page.
  auto late = notifier->loadMoreMovements();
  ASSERT_TRUE(waitFor([&] { return stock->heldReplies() == 1; }));
  awaitTask(notifier->load(b));
  ASSERT_EQ(state().productId, b);
  // B's ids are noted before the release and compared in order afterwards, so an appended row of A
  // would show.
  QStringList shownForB;
  for (const InventoryMovement& movement : state().movements) shownForB << movement.id;
  stock->releaseHeldReplies();
  awaitTask(std::move(late));
  EXPECT_EQ(state().productId, b);
  QStringList shown;
  for (const InventoryMovement& movement : state().movements) shown << movement.id;
  EXPECT_EQ(shown, shownForB);
  EXPECT_FALSE(state().isLoadingMoreMovements);
}

TEST_F(InventoryNotifierTest, PagesAppendAndKeepTheirSizeWhenTheServerOmitsIt) {
  const QString product = productAt(2);
  for (int i = 0; i < 11; ++i) entry(product, 1);  // the state holds no product: nothing reloads
  const auto notifier = inventory();
  awaitTask(notifier->load(product));
  EXPECT_EQ(state().movements.size(), 10);
  EXPECT_EQ(state().totalMovementElements, 12);
  EXPECT_TRUE(state().hasMoreMovements);
  awaitTask(notifier->loadMoreMovements());
  EXPECT_EQ(state().movements.size(), 12);
  EXPECT_FALSE(state().hasMoreMovements);
  awaitTask(notifier->loadMoreMovements());  // the last page was read: nothing asked
  EXPECT_EQ(requestsTo(u"GET"_s, u"/inventory-movements/product/"_s + product).size(), 2);

  // A server size is kept; a page without one, or below 1, keeps the previous size.
  stock->replyOnce(movementsRoute(product),
                   sandbox::ok(QJsonObject{{"content", QJsonArray()}, {"size", 25}, {"last", true}}));
  // A refresh takes the page size from the reply, here 25 in place of the 10 held so far.
  awaitTask(notifier->refresh());
  EXPECT_EQ(state().movementSize, 25);
  for (const QJsonObject& page : {QJsonObject{{"content", QJsonArray()}, {"last", true}},
                                  QJsonObject{{"content", QJsonArray()}, {"size", 0}, {"last", true}}}) {
    stock->replyOnce(movementsRoute(product), sandbox::ok(page));
    awaitTask(notifier->refresh());
    EXPECT_EQ(state().movementSize, 25);
  }
  // With no prepared reply left, the server itself answers. The request must carry the 25 that was
  // kept through the two replies without a usable size.
  awaitTask(notifier->refresh());
  EXPECT_FALSE(state().hasError());
  EXPECT_EQ(requestsTo(u"GET"_s, u"/inventory-movements/product/"_s + product).last().query.queryItemValue("size"),
            u"25"_s);
}

TEST_F(InventoryNotifierTest, FailuresReadAsTheServersWordsOrPlainSpanish) {
  const QString product = productAt(3);
  const auto notifier = inventory();
  awaitTask(notifier->load(product));
  // Four ways an entry can fail: a reply marked unsuccessful with a message, one without, which
  // gets the general sentence, an HTTP 409, and a 200 whose data is text where an object is
  // expected.
  const struct {
    sandbox::SandboxResponse reply;
    QString expected;
  } cases[] = {
      {sandbox::SandboxResponse::json(sandbox::envelope(QJsonValue::Null, u"Stock bloqueado"_s, false, u"LOCKED"_s)),
       u"Stock bloqueado"_s},
      {sandbox::SandboxResponse::json(QJsonObject{{"success", false}}), u"No fue posible procesar la operación de inventario."_s},
      {sandbox::error(409, u"INSUFFICIENT_STOCK"_s, u"Stock insuficiente"_s), u"Stock insuficiente"_s},
      {bodyReply(R"({"data":"nada"})"), u"El campo \"data\" no contiene un objeto JSON válido."_s},
  };
  for (const auto& row : cases) {
    stock->replyOnce(u"POST /inventory-movements/add-stock"_s, row.reply);
    EXPECT_FALSE(entry(product, 1).has_value());
    // A failed operation is reported in operationError; a failed read, further down, goes to
    // error.
    EXPECT_EQ(state().operationError, row.expected);
    EXPECT_FALSE(state().operationError->contains(u"Exception"_s));
  }
  // A blank establishment is refused before any request.
  const int before = static_cast<int>(posts(u"add-stock"_s).size());
  // The loop's entries did reach the route, so the count is compared with the one taken just
  // before instead of with zero.
  EXPECT_FALSE(awaitTask(notifier->addStock(product, InventoryMovementType::purchase, 1, u"OTHER"_s, u" "_s, {})));
  EXPECT_EQ(state().operationError, u"El establecimiento es obligatorio."_s);
  EXPECT_EQ(static_cast<int>(posts(u"add-stock"_s).size()), before);
  // The server refuses an exit beyond the stock; the figures stay.
  EXPECT_FALSE(awaitTask(notifier->removeStock(product, InventoryMovementType::sale, 100, u"OTHER"_s, u"e"_s, {})));
  EXPECT_TRUE(state().operationError->startsWith(u"Stock insuficiente"_s));
  EXPECT_EQ(state().inventory->stockActual, 24);

  // A failed read keeps what is held.
  stock->replyOnce(inventoryRoute(product), sandbox::error(500, u"BOOM"_s, u"Falla interna"_s));
  awaitTask(notifier->refresh());
  EXPECT_EQ(state().error, u"Falla interna"_s);
  EXPECT_EQ(state().inventory->stockActual, 24);
  notifier->clearOperationError();
  EXPECT_FALSE(state().hasOperationError());
}

TEST_F(InventoryNotifierTest, OneOperationAtATimeAndAFailedReloadStillAnswersTheMovement) {
  const QString product = productAt(4);
  const auto notifier = inventory();
  awaitTask(notifier->load(product));
  stock->holdReplies(u"POST /inventory-movements/add-stock"_s);
  // Not awaited: while its reply is held the entry is under way, so the adjustment must be turned
  // down. The count at the end shows that no request was sent for it.
  auto first = notifier->addStock(product, InventoryMovementType::purchase, 1, u"OTHER"_s, u"e"_s, {});
  EXPECT_TRUE(state().isAddingStock);
  EXPECT_FALSE(awaitTask(notifier->adjustStock(product, 3, {})).has_value());
  ASSERT_TRUE(waitFor([&] { return stock->heldReplies() == 1; }));
  // Set while the entry's own reply is held. The figures are read after the entry is answered, so
  // this failure meets the reload and not the entry.
  stock->replyOnce(inventoryRoute(product), sandbox::error(500, u"BOOM"_s, u"Falla"_s));
  stock->releaseHeldReplies();
  ASSERT_TRUE(awaitTask(std::move(first)).has_value());
  EXPECT_EQ(state().inventory->stockActual, 24);  // the reload failed: figures from before
  EXPECT_FALSE(state().hasError());
  EXPECT_EQ(posts(u"adjust-stock"_s).size(), 0);
}

TEST_F(InventoryNotifierTest, ReadsOfTheSameProductDoNotOverlap) {
  const QString product = productAt(5);
  const auto notifier = inventory();
  awaitTask(notifier->load(u"   "_s));
  EXPECT_TRUE(sandbox->requests().empty());
  stock->holdReplies(inventoryRoute(product));
  auto first = notifier->load(product);
  ASSERT_TRUE(waitFor([&] { return stock->heldReplies() == 1; }));
  // Both calls must return although the first read is still held. Had this load sent a second read
  // of the figures, that would be held as well and the await could not end.
  awaitTask(notifier->load(product));
  awaitTask(notifier->loadMoreMovements());
  stock->releaseHeldReplies();
  awaitTask(std::move(first));
  EXPECT_EQ(requestsTo(u"GET"_s, u"/inventory-movements/inventory/product/"_s + product).size(), 1);
  EXPECT_EQ(state().inventory->stockActual, 24);
}

// The product detail state clears the edit's busy flag when another product's
// load starts, and an old update's answer does not touch the new product.
TEST_F(InventoryNotifierTest, AnEditOfTheProductLeftBehindDoesNotBlockTheNextOne) {
  const auto detail = container->read(productDetailProvider);
  awaitTask(detail->load(productAt(0)));
  // A copy, because the state's product is replaced by the second one while these fields are still
  // in use.
  const Product first = *detail->state().product;
  UpdateProductParams params;
  params.establishmentId = first.establishmentId;
  params.categoryId = first.categoryId;
  params.taxIvaId = first.taxIvaId;
  params.name = u"Arroz 5 kg"_s;
  params.unit = first.unit;
  params.cost = first.cost;
  params.profitMargin = first.profitMargin;
  params.inventory = true;
  catalogue->holdReplies(u"PUT /products/"_s + first.id);
  auto update = detail->updateProduct(params);
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  auto opening = detail->load(productAt(1));
  EXPECT_FALSE(detail->state().isUpdating);
  awaitTask(std::move(opening));
  // Later requests to this route are no longer held, but the reply already caught stays back until
  // it is released by its route below.
  catalogue->stopHolding(u"PUT /products/"_s + first.id);

  // An edit of the second product runs while the first one's answer is late.
  const QString secondRoute = u"PUT /products/"_s + productAt(1);
  catalogue->holdReplies(secondRoute);
  // The product is not named among these fields: updateProduct() writes to the one the notifier
  // holds, so the copied values go to the second product's route.
  UpdateProductParams second = params;
  second.name = u"Azúcar morena"_s;
  auto secondUpdate = detail->updateProduct(second);
  EXPECT_TRUE(detail->state().isUpdating);
  catalogue->releaseHeldReplies(u"PUT /products/"_s + first.id);
  awaitTask(std::move(update));
  // The busy flag now belongs to the second edit, so the first one's answer must leave it set.
  EXPECT_TRUE(detail->state().isUpdating);
  EXPECT_EQ(detail->state().product->id, productAt(1));
  catalogue->releaseHeldReplies();
  awaitTask(std::move(secondUpdate));
  EXPECT_FALSE(detail->state().isUpdating);
  EXPECT_EQ(detail->state().product->name, u"Azúcar morena"_s);
}

}  // namespace
}  // namespace tallora
