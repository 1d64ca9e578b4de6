/*
 * Tests how inventory data gets from the server's JSON into models and how requests are built from
 * the use cases' arguments. Most tests queue a reply for one route on the sandbox, make the call,
 * and compare its outcome as text, which holds either the values read or the exception with its
 * message. The readers accept several shapes of reply, with or without an envelope, but refuse
 * missing or unknown required fields. The last tests cover the argument checks, which come before
 * any request, the trimming of sent values, and the display of signed quantities.
 */
#include "features/inventory/data/datasources/product_inventory_remote_datasource.h"
#include "inventory/inventory_fixture.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using sandbox::SandboxCatalogue;
using sandbox::SandboxInventory;
using testing::awaitTask;
using testing::outcomeOf;

// Builds one movement as JSON. The type is inserted as it stands, so the caller supplies its
// quotes and can also pass a bare null. The extra text goes right before the closing brace and
// must start with a comma.
QString movementJson(const QString& type, const QString& extra = {}) {
  return uR"({"id":"m1","productId":"p1","productName":"Arroz","movementType":%1,"quantity":3,"previousStock":1,)"
         uR"("newStock":4,"createdAt":"2025-03-05T14:07:00"%2})"_s.arg(type, extra);
}

class InventoryDataTest : public testing::InventoryFixture {
 protected:
  std::shared_ptr<ProductInventoryRemoteDatasource> datasource() {
    return container->read(productInventoryRemoteDatasourceProvider);
  }
  QString movementsOutcome(const QByteArray& body, int page = 0, int size = 10) {
    // Queued before the call, so the next request on this route gets this body in place of the
    // sandbox's own answer. The route names p1, so the call below must ask for the same product.
    stock->replyOnce(u"GET /inventory-movements/product/p1"_s, bodyReply(body));
    return outcomeOf(datasource()->getMovements(u"p1"_s, page, size), [](const InventoryMovementPageModel& model) {
      QStringList types;
      for (const auto& m : model.content) types << InventoryMovementTypes::apiValue(m.movementType);
      // The bool prints as 1 or 0. The types are listed in page order, so a movement that was
      // dropped or moved would show.
      return u"page %1 size %2 total %3 pages %4 last %5 [%6]"_s.arg(model.number)
          .arg(model.size)
          .arg(model.totalElements)
          .arg(model.totalPages)
          .arg(model.last)
          .arg(types.join(u','));
    });
  }
};

// The type is trimmed and matched without regard to case, so "adjustment_in " reads as
// ADJUSTMENT_IN. An unknown type, including null, fails the call instead of being skipped, since a
// page with a silent gap would misstate the history.
TEST_F(InventoryDataTest, MovementReadersAcceptEveryKindAndRefuseUnknownOnesForTheWholePage) {
  const struct {
    QString type;
    QString expected;
  } cases[] = {
      {u"\"PURCHASE\""_s, u"PURCHASE"_s},
      {u"\"SALE\""_s, u"SALE"_s},
      {u"\"RETURN\""_s, u"RETURN"_s},
      {u"\"adjustment_in \""_s, u"ADJUSTMENT_IN"_s},
      {u"\"ADJUSTMENT_OUT\""_s, u"ADJUSTMENT_OUT"_s},
      {u"\"TRANSFER_IN\""_s, u"TRANSFER_IN"_s},
      {u"\"transfer_out\""_s, u"TRANSFER_OUT"_s},
      {u"\"DAMAGED\""_s, u"DAMAGED"_s},
      {u"\"TRANSFER\""_s, u"FormatException Tipo de movimiento de inventario no soportado: TRANSFER"_s},
      {u"null"_s, u"FormatException Tipo de movimiento de inventario no soportado: null"_s},
  };
  for (const auto& row : cases) {
    // A valid SALE always comes first, so a refusal shows that one bad movement is enough to lose
    // the good one too.
    const QByteArray body = (u"{\"success\":true,\"data\":{\"content\":[%1,%2],\"number\":0,\"size\":10,"
                             u"\"totalElements\":2,\"totalPages\":1,\"last\":true}}"_s)
                                .arg(movementJson(u"\"SALE\""_s), movementJson(row.type))
                                .toUtf8();
    const QString outcome = movementsOutcome(body);
    // The expected text is either a full error, known by its start, or just the type name, which
    // is put into the page line: SALE gives "page 0 size 10 total 2 pages 1 last 1 [SALE,SALE]".
    const QString expected = row.expected.startsWith(u"Format"_s)
                                 ? row.expected
                                 : u"page 0 size 10 total 2 pages 1 last 1 [SALE,%1]"_s.arg(row.expected);
    EXPECT_EQ(outcome, expected) << row.type.toStdString();
  }
}

// Where the page details come from depends on the shape. A page object uses its own fields, and
// missing ones become 0, with last falling back to true. Null data or a bare list takes the page
// and size from the request, and a list sets the total from its length. Entries that are not
// objects are skipped. The text "False" is accepted for last, but success must be a real bool.
TEST_F(InventoryDataTest, PagesTakeTheShapeTheServerGives) {
  const QString one = movementJson(u"\"PURCHASE\""_s);
  const struct {
    QByteArray body;
    QString expected;
  } cases[] = {
      // No envelope "success", the page under "data".
      {(u"{\"data\":{\"content\":[%1],\"number\":2,\"size\":5,\"totalElements\":11,\"totalPages\":3,\"last\":\"False\"}}"_s)
           .arg(one).toUtf8(),
       u"page 2 size 5 total 11 pages 3 last 0 [PURCHASE]"_s},
      {R"({"success":true,"data":null})", u"page 1 size 7 total 0 pages 0 last 1 []"_s},
      {(u"{\"success\":true,\"data\":[%1,%1]}"_s).arg(one).toUtf8(), u"page 1 size 7 total 2 pages 1 last 1 [PURCHASE,PURCHASE]"_s},
      {R"({"data":{"content":"x","last":"no"}})", u"page 0 size 0 total 0 pages 0 last 1 []"_s},
      {R"({"data":{"content":[1, "x"]}})", u"page 0 size 0 total 0 pages 0 last 1 []"_s},
      {R"({"success":true,"data":"text"})", u"FormatException La respuesta de movimientos tiene un formato inválido."_s},
      {R"({"success":"true","data":null})", u"FormatException El campo \"success\" debe ser booleano."_s},
      {R"([1,2])", u"FormatException La respuesta del servidor no contiene JSON válido."_s},
      {"", u"FormatException El servidor devolvió una respuesta vacía."_s},
  };
  for (const auto& row : cases) {
    // Page 1 and size 7 differ from the helper's defaults and from the numbers in the replies, so
    // the result shows which source was used: "page 2 size 5" comes from the server, "page 1 size
    // 7" from the request.
    EXPECT_EQ(movementsOutcome(row.body, 1, 7), row.expected) << row.body.toStdString();
  }
}

// A quantity may be text with a decimal comma, so "2,5" reads as 2.5, and text that is no number
// becomes 0. The date and the product name are required: null, blank and unreadable values each
// fail, and the message names the field.
TEST_F(InventoryDataTest, MovementFieldsAreReadTolerantlyWhereAllowedAndStrictlyWhereRequired) {
  const struct {
    QString extra;
    QString expected;
  } cases[] = {
      {u",\"quantity\":\"2,5\""_s, u"2.5"_s},
      {u",\"quantity\":\"muchos\""_s, u"0"_s},
      {u",\"createdAt\":null"_s, u"FormatException El campo \"createdAt\" es obligatorio."_s},
      {u",\"createdAt\":\"  \""_s, u"FormatException El campo \"createdAt\" no puede estar vacío."_s},
      {u",\"createdAt\":\"ayer\""_s, u"FormatException El campo \"createdAt\" contiene una fecha inválida: ayer"_s},
      {u",\"productName\":\" \""_s, u"FormatException El campo \"productName\" no puede estar vacío."_s},
  };
  for (const auto& row : cases) {
    // A later key replaces the one before it in the object.
    const QByteArray body = (u"{\"data\":"_s + movementJson(u"\"PURCHASE\""_s, row.extra) + u"}"_s).toUtf8();
    stock->replyOnce(u"POST /inventory-movements/add-stock"_s, bodyReply(body));
    // The reply is scripted, so the quantity 1 sent here has no effect on the quantity read back.
    AddStockRequest request{u"p1"_s, InventoryMovementType::purchase, 1, u"OTHER"_s, u"e1"_s, std::nullopt};
    EXPECT_EQ(outcomeOf(datasource()->addStock(request),
                        [](const InventoryMovementModel& m) { return QString::number(m.quantity); }),
              row.expected)
        << row.extra.toStdString();
  }
  // Without "createdAt" at all.
  stock->replyOnce(u"POST /inventory-movements/add-stock"_s,
                   bodyReply(R"({"data":{"id":"m","productId":"p","productName":"n","movementType":"SALE"}})"));
  // A missing key gives the same message as an explicit null.
  EXPECT_EQ(testing::failureOf(datasource()->addStock({u"p1"_s, InventoryMovementType::purchase, 1, u"O"_s, u"e"_s, {}})),
            u"FormatException El campo \"createdAt\" es obligatorio."_s);
}

// Unlike the movements page, these four calls need an object to return, so null under "data" is an
// error even when the server reports success.
TEST_F(InventoryDataTest, EveryCallRefusesNullDataAndAcceptsTheBareObject) {
  const QString product = productAt(0);
  const QString movement = movementJson(u"\"ADJUSTMENT_IN\""_s);
  const auto ds = datasource();
  const struct {
    QString route;
    // Kept as a function because the loop makes each call twice, once for each scripted reply.
    std::function<QString()> call;
    // The object as the whole body, with neither "success" nor "data" around it.
    QByteArray bare;
  } calls[] = {
      {u"GET /inventory-movements/inventory/product/"_s + product,
       [&] { return outcomeOf(ds->getInventory(product), [](const ProductInventoryModel& m) { return QString::number(m.stockAlert); }); },
       R"({"productId":"p1","stockActual":"4,5"})"},
      {u"POST /inventory-movements/add-stock"_s,
       [&] { return outcomeOf(ds->addStock({product, InventoryMovementType::purchase, 1, u"OTHER"_s, u"e"_s, {}}),
                              [](const InventoryMovementModel& m) { return QString::number(m.quantity); }); },
       movement.toUtf8()},
      {u"POST /inventory-movements/remove-stock"_s,
       [&] { return outcomeOf(ds->removeStock({{product, InventoryMovementType::sale, 1, u"OTHER"_s, u"e"_s, {}}}),
                              [](const InventoryMovementModel& m) { return QString::number(m.quantity); }); },
       movement.toUtf8()},
      {u"POST /inventory-movements/adjust-stock"_s,
       [&] { return outcomeOf(ds->adjustStock({product, 3, {}}),
                              [](const InventoryMovementModel& m) { return QString::number(m.quantity); }); },
       movement.toUtf8()},
  };
  for (const auto& row : calls) {
    stock->replyOnce(row.route, bodyReply(R"({"success":true,"data":null})"));
    EXPECT_EQ(row.call(), u"FormatException El campo \"data\" no contiene un objeto JSON válido."_s) << row.route.toStdString();
    stock->replyOnce(row.route, bodyReply(row.bare));
    // The calls print different values, so what is checked here is that no reader threw an
    // exception. The first body also lacks stockAlert, which is therefore not a required field.
    EXPECT_FALSE(row.call().contains(u"Exception"_s)) << row.route.toStdString();
  }
  // The movements' "data": null is an empty last page (PagesTakeTheShape...).
  // The sandbox itself answers bare objects and lists when asked to.
  stock->setReplyStyle(SandboxInventory::ReplyStyle::bare);
  EXPECT_EQ(outcomeOf(ds->getInventory(product), [](const ProductInventoryModel& m) { return QString::number(m.stockActual); }),
            u"24"_s);
  EXPECT_EQ(outcomeOf(ds->getMovements(product, 0, 10),
                      [](const InventoryMovementPageModel& m) { return QString::number(m.totalElements); }),
            u"1"_s);
}

TEST_F(InventoryDataTest, RefusalsCarryTheServersWordsAndStatusFailuresPassThrough) {
  const QString route = u"GET /inventory-movements/inventory/product/p1"_s;
  stock->replyOnce(route, bodyReply(R"({"success":false,"message":"  ","data":null})"));
  // Caught by hand because the test looks at message() and code() as well as the text. FAIL()
  // returns from the test and throws nothing, so the catch below cannot hide it.
  try {
    awaitTask(datasource()->getInventory(u"p1"_s));
    FAIL();
  } catch (const ProductInventoryRemoteException& e) {
    // The server's message is blank, which counts as none, so the default text is used. Without a
    // code, toString() leaves that part out.
    EXPECT_EQ(e.message(), u"No fue posible procesar la operación de inventario."_s);
    EXPECT_EQ(e.code(), std::nullopt);
    EXPECT_EQ(e.toString(), u"ProductInventoryRemoteException(message: No fue posible procesar la operación de inventario.)"_s);
  }
  stock->replyOnce(route, bodyReply(R"({"success":false,"message":" Sin stock ","code":"NO_STOCK"})"));
  try {
    awaitTask(datasource()->getInventory(u"p1"_s));
    FAIL();
  } catch (const ProductInventoryRemoteException& e) {
    // The server's words are trimmed, and the code now comes before the message.
    EXPECT_EQ(e.message(), u"Sin stock"_s);
    EXPECT_EQ(e.toString(), u"ProductInventoryRemoteException(code: NO_STOCK, message: Sin stock)"_s);
  }
  stock->replyOnce(route, sandbox::error(409, u"BUSY"_s, u"Ocupado"_s));
  // An HTTP error status keeps its own exception type, with code, message and status intact.
  // ProductInventoryRemoteException is for replies that arrive normally but say "success": false.
  EXPECT_EQ(testing::failureOf(datasource()->getInventory(u"p1"_s)), u"HttpTransportError BUSY | Ocupado | 409"_s);
  // Argument checks come before any request.
  const int before = static_cast<int>(sandbox->requests().size());
  EXPECT_EQ(testing::failureOf(datasource()->getMovements(u" "_s, 0, 10)), u"ArgumentError El identificador no puede estar vacío."_s);
  EXPECT_EQ(testing::failureOf(datasource()->getMovements(u"p"_s, -1, 10)), u"ArgumentError La página no puede ser negativa."_s);
  // The first size below the limit; page 0, by contrast, is valid, since pages count from zero.
  EXPECT_EQ(testing::failureOf(datasource()->getMovements(u"p"_s, 0, 0)),
            u"ArgumentError El tamaño de página debe ser mayor que cero."_s);
  EXPECT_EQ(static_cast<int>(sandbox->requests().size()), before);
}

TEST_F(InventoryDataTest, UseCasesCheckTheirArgumentsAndSendTrimmedValues) {
  const auto add = container->read(addProductStockUseCaseProvider);
  const auto adjust = container->read(adjustProductStockUseCaseProvider);
  const QString product = productAt(1);
  const struct {
    // Stored as functions so that no call starts until the loop reaches it.
    std::function<QCoro::Task<InventoryMovement>()> call;
    QString expected;
  } refusals[] = {
      {[&] { return add->call(u" "_s, InventoryMovementType::purchase, 1, u"OTHER"_s, u"e"_s, {}); },
       u"ArgumentError El producto es obligatorio."_s},
      {[&] { return add->call(product, InventoryMovementType::purchase, 1, u"OTHER"_s, u"  "_s, {}); },
       u"ArgumentError El establecimiento es obligatorio."_s},
      {[&] { return add->call(product, InventoryMovementType::purchase, 1, u" "_s, u"e"_s, {}); },
       u"ArgumentError El tipo de referencia es obligatorio."_s},
      {[&] { return add->call(product, InventoryMovementType::purchase, 0, u"OTHER"_s, u"e"_s, {}); },
       u"ArgumentError La cantidad debe ser mayor que cero."_s},
      {[&] { return adjust->call(product, -0.5, {}); }, u"ArgumentError El stock no puede ser negativo."_s},
  };
  for (const auto& row : refusals) EXPECT_EQ(testing::failureOf(row.call()), row.expected);
  // Holds only while nothing before this line sends a request; a refused argument must never reach
  // the server.
  EXPECT_TRUE(sandbox->requests().empty());

  // The product and the reference type carry spaces that must be gone in the request, and the
  // blank observation must not be sent at all.
  awaitTask(add->call(u" "_s + product + u" "_s, InventoryMovementType::purchase, 2.5, u" OTHER "_s,
                      SandboxCatalogue::kMainEstablishmentId, u"   "_s));
  // Zero is a valid new stock, while the -0.5 above is refused: the limit is "not negative", not
  // "greater than zero" as for added quantities.
  awaitTask(adjust->call(product, 0, u" conteo "_s));
  const auto posts = sandbox->requests();
  ASSERT_EQ(posts.size(), 2u);
  // Comparing the whole object also proves that no other key is sent, so "observation" is absent
  // here and not null or empty.
  EXPECT_EQ(posts[0].json(), QJsonObject({{"productId", product},
                                          {"movementType", "PURCHASE"},
                                          {"quantity", 2.5},
                                          {"referenceType", "OTHER"},
                                          {"referenceId", SandboxCatalogue::kMainEstablishmentId}}));
  EXPECT_EQ(posts[1].json(), QJsonObject({{"productId", product}, {"newStock", 0}, {"observation", "conteo"}}));
  // The adjustment sets the stock outright and does not add to it, so the 2.5 added just before
  // leaves no trace.
  EXPECT_EQ(stockActualOf(product), 0);
}

// The sign comes from the type of movement and not from the number, so a damaged quantity of -4
// shows as "-4" and not "--4", and an outgoing zero still shows as "-0". At most four decimals are
// kept, rounded, and trailing zeros are dropped: 1.23456 gives "+1.2346" and 3 gives "-3" for a
// sale.
TEST(InventoryMovementTypeTest, QuantitiesShowTheirSignAndUpToFourDecimals) {
  using T = InventoryMovementType;
  const struct {
    T type;
    double quantity;
    QString shown;
  } cases[] = {{T::sale, 3, u"-3"_s},       {T::purchase, 2.5, u"+2.5"_s},  {T::purchase, 1.23456, u"+1.2346"_s},
               {T::damaged, -4, u"-4"_s},    {T::adjustmentIn, 0.5, u"+0.5"_s}, {T::adjustmentOut, 0, u"-0"_s},
               {T::returnMovement, 2.10, u"+2.1"_s}};
  for (const auto& row : cases) EXPECT_EQ(InventoryMovementTypes::formatQuantity(row.type, row.quantity), row.shown);
}

}  // namespace
}  // namespace tallora
