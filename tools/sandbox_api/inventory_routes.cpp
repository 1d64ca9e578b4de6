/*
 * Keeps an in-memory stock for the catalogue's products and answers HTTP requests that read it,
 * list its movements, add to it, take from it or set it. A request enters through `serve`, which
 * turns away callers of another tenant, and its handler then gets the product's entry from
 * `stock`, which opens it on first use. Changes share one order: check the body, update the
 * figures, build the movement with `record`, prepend it to the product's list. The reply style
 * decides whether a success goes out in an envelope or bare, while errors look the same in both.
 */
#include "sandbox_api/inventory_routes.h"

#include "sandbox_api/catalogue_routes.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace tallora::sandbox {
namespace {

// The two sets decide which route accepts a movement type: `move` looks in this one for add-stock
// and in `kOutgoing` for remove-stock. A type must stand in just one of them, or both routes would
// accept it with opposite effects.
const QSet<QString> kIncoming{QStringLiteral("PURCHASE"), QStringLiteral("RETURN"), QStringLiteral("ADJUSTMENT_IN"),
                              QStringLiteral("TRANSFER_IN")};
const QSet<QString> kOutgoing{QStringLiteral("SALE"), QStringLiteral("ADJUSTMENT_OUT"), QStringLiteral("TRANSFER_OUT"),
                              QStringLiteral("DAMAGED")};

// Quantities to four decimals, as the server keeps them.
double rounded(double value) { return std::round(value * 10000.0) / 10000.0; }

}  // namespace

// The server is the QObject parent, so it owns this object and deletes it. `of` relies on the same
// link to find it again.
SandboxInventory::SandboxInventory(SandboxServer& server) : QObject(&server), server_(server), replies_(server) {
  serve(QStringLiteral("GET"), QStringLiteral("/inventory-movements/inventory/product/:id"), &SandboxInventory::readInventory);
  serve(QStringLiteral("GET"), QStringLiteral("/inventory-movements/product/:id"), &SandboxInventory::listMovements);
  serve(QStringLiteral("GET"), QStringLiteral("/inventory-movements/recent"), &SandboxInventory::recentMovements);
  serve(QStringLiteral("POST"), QStringLiteral("/inventory-movements/add-stock"), &SandboxInventory::addStock);
  serve(QStringLiteral("POST"), QStringLiteral("/inventory-movements/remove-stock"), &SandboxInventory::removeStock);
  serve(QStringLiteral("POST"), QStringLiteral("/inventory-movements/adjust-stock"), &SandboxInventory::adjustStock);
}

SandboxInventory::~SandboxInventory() = default;

// Answers null when the inventory routes were not installed on this server, so callers have to
// check.
SandboxInventory* SandboxInventory::of(SandboxServer& server) {
  return server.findChild<SandboxInventory*>(QString(), Qt::FindDirectChildrenOnly);
}

// Wraps a handler so that the tenant check runs before it. Handlers registered here can therefore
// assume that the caller is of the seeded tenant, except `recentMovements`, which checks for
// itself.
void SandboxInventory::serve(const QString& method, const QString& pattern, Handler handler) {
  replies_.serve(method, pattern, [this, handler](const SandboxRequest& request) {
    // A product of another company is none of the caller's.
    const bool recentOnly = handler == &SandboxInventory::recentMovements;
    // The recent list names no product, so another tenant gets an empty list from its handler
    // instead of this 404.
    if (!recentOnly && callerTenant(server_, request) != server_.seedTenant()) {
      return error(404, QStringLiteral("PRODUCT_NOT_FOUND"), QStringLiteral("Producto no encontrado"));
    }
    return (this->*handler)(request);
  });
}

// Finds a product's entry, or opens it from the catalogue's figures the first time it is asked
// for. Later changes to the catalogue's stock fields are not read again. The pointer leads into
// `stocks_`, and opening another product can rehash the table and move the entries, so use it
// before the next call with another id. Null means that the catalogue is not installed or does not
// know the product.
SandboxInventory::Stock* SandboxInventory::stock(const QString& productId) {
  if (auto found = stocks_.find(productId); found != stocks_.end()) return &found.value();
  SandboxCatalogue* catalogue = SandboxCatalogue::of(server_);
  const std::optional<QJsonObject> product = catalogue ? catalogue->product(productId) : std::nullopt;
  if (!product) return nullptr;
  Stock opened;
  opened.actual = product->value(QStringLiteral("stockActual")).toDouble();
  opened.damaged = product->value(QStringLiteral("stockDamaged")).toDouble();
  opened.alert = product->value(QStringLiteral("stockAlert")).toDouble();
  Stock& stored = stocks_.insert(productId, opened).value();
  // A product that starts with no units gets no opening movement, so its history is empty. With 25
  // units it gets one purchase from 0 to 25.
  if (opened.actual > 0) {
    QJsonObject body{{QStringLiteral("referenceType"), QStringLiteral("PURCHASE_ORDER")},
                     {QStringLiteral("referenceId"), product->value(QStringLiteral("establishmentId"))},
                     {QStringLiteral("observation"), QStringLiteral("Inventario inicial")}};
    // `record` reads the new stock from `stored.actual`, which already holds the opening figure,
    // hence the explicit 0 as the previous stock.
    stored.movements.prepend(record(productId, stored, QStringLiteral("PURCHASE"), opened.actual, 0, body));
    // Replaces the current time that `record` wrote. The fixed stamp keeps an opening purchase
    // below later movements in `recent`, even when the product is first touched after them.
    stored.movements.first()[QStringLiteral("createdAt")] = QStringLiteral("2025-01-02T09:00:00");
  }
  return &stored;
}

// The bare style has no place for the message, so it is dropped there.
SandboxResponse SandboxInventory::answer(const QJsonValue& data, const QString& message) const {
  if (style_ == ReplyStyle::bare) return SandboxResponse::json(data);
  return ok(data, message);
}

QJsonObject SandboxInventory::figures(const QString& productId, const Stock& stock) const {
  return QJsonObject{{QStringLiteral("productId"), productId},
                     {QStringLiteral("stockActual"), stock.actual},
                     {QStringLiteral("stockDamaged"), stock.damaged},
                     {QStringLiteral("stockAlert"), stock.alert}};
}

// Builds a movement but does not add it to the list, which is the caller's task. `stock.actual`
// must already hold the new figure, because it is written as "newStock"; the old one comes in as
// `previous`. The number is padded with zeros, so movement 12 gets the id
// "e0000012-0000-4000-8000-000000000012", and ids compared as text keep the order of creation.
QJsonObject SandboxInventory::record(const QString& productId, Stock& stock, const QString& type, double quantity,
                                     double previous, const QJsonObject& body) {
  SandboxCatalogue* catalogue = SandboxCatalogue::of(server_);
  const std::optional<QJsonObject> product = catalogue ? catalogue->product(productId) : std::nullopt;
  QJsonObject movement{
      {QStringLiteral("id"), QStringLiteral("e%1-0000-4000-8000-%2").arg(nextMovement_, 7, 10, QLatin1Char('0'))
                                 .arg(nextMovement_, 12, 10, QLatin1Char('0'))},
      {QStringLiteral("productId"), productId},
      {QStringLiteral("productName"), product ? product->value(QStringLiteral("name")) : QJsonValue(productId)},
      {QStringLiteral("movementType"), type},
      {QStringLiteral("quantity"), rounded(quantity)},
      {QStringLiteral("previousStock"), rounded(previous)},
      {QStringLiteral("newStock"), rounded(stock.actual)},
      {QStringLiteral("referenceType"), body.value(QStringLiteral("referenceType"))},
      {QStringLiteral("referenceId"), body.value(QStringLiteral("referenceId"))},
      {QStringLiteral("observation"), body.value(QStringLiteral("observation"))},
      {QStringLiteral("createdAt"), QDateTime::currentDateTime().toString(Qt::ISODate)},
      {QStringLiteral("createdBy"), QStringLiteral("user-1")},
  };
  ++nextMovement_;
  return movement;
}

// Opens the product's entry if needed, so even this read can add to `stocks_` and use up a
// movement number.
std::optional<QJsonObject> SandboxInventory::stockOf(const QString& productId) {
  const Stock* held = stock(productId);
  if (!held) return std::nullopt;
  return figures(productId, *held);
}

QList<QJsonObject> SandboxInventory::movementsOf(const QString& productId) {
  const Stock* held = stock(productId);
  return held ? held->movements : QList<QJsonObject>();
}

// Gathers the movements of the open entries, sorts them and cuts the list to `count`. The hash has
// no useful order, so the sort is needed even though each product's own list is already newest
// first.
QList<QJsonObject> SandboxInventory::recent(int count) {
  // Every product's stock opens on first use: open them all, so the list
  // holds the opening purchases too.
  if (SandboxCatalogue* catalogue = SandboxCatalogue::of(server_)) {
    for (const QString& establishment : {SandboxCatalogue::kMainEstablishmentId, SandboxCatalogue::kBranchEstablishmentId}) {
      for (const QJsonObject& product : catalogue->products(establishment)) stock(product.value(QStringLiteral("id")).toString());
    }
  }
  QList<QJsonObject> all;
  for (const Stock& held : std::as_const(stocks_)) all << held.movements;
  // Newest first; the movement number breaks ties of the same second.
  std::sort(all.begin(), all.end(), [](const QJsonObject& a, const QJsonObject& b) {
    // The stamps are ISO texts of equal length, so comparing them as text compares the times.
    const QString whenA = a.value(QStringLiteral("createdAt")).toString();
    const QString whenB = b.value(QStringLiteral("createdAt")).toString();
    if (whenA != whenB) return whenA > whenB;
    return a.value(QStringLiteral("id")).toString() > b.value(QStringLiteral("id")).toString();
  });
  // A `count` above the number of movements gives all of them.
  return all.mid(0, count);
}

// Answers the latest `size` movements as page 0. A size left out is taken as the default of 10
// passed to `readPaging`.
SandboxResponse SandboxInventory::recentMovements(const SandboxRequest& request) {
  int page = 0;
  int size = 0;
  if (const auto refused = readPaging(request, 10, &page, &size)) {
    return error(400, QStringLiteral("INVALID_PAGINATION"), *refused);
  }
  QJsonArray content;
  // The stock is the demo company's, as its products are.
  if (callerTenant(server_, request) == server_.seedTenant()) {
    for (const QJsonObject& movement : recent(size)) content.append(movement);
  }
  if (style_ == ReplyStyle::bare) return SandboxResponse::json(QJsonObject{{QStringLiteral("data"), content}});
  return ok(QJsonObject{{QStringLiteral("content"), content},
                        {QStringLiteral("number"), 0},
                        {QStringLiteral("size"), size},
                        {QStringLiteral("numberOfElements"), int(content.size())}},
            QStringLiteral("Movimientos recientes"));
}

SandboxResponse SandboxInventory::readInventory(const SandboxRequest& request) {
  const QString productId = request.params.value(0);
  const Stock* held = stock(productId);
  if (!held) return error(404, QStringLiteral("PRODUCT_NOT_FOUND"), QStringLiteral("Producto no encontrado"));
  return answer(figures(productId, *held), QStringLiteral("Inventario obtenido"));
}

// Cuts one page out of the product's list, which is already newest first. A parameter left out
// means page 0 or size 10; text that is no number, a negative page or a size outside 1 to 200 is
// refused.
SandboxResponse SandboxInventory::listMovements(const SandboxRequest& request) {
  const QString productId = request.params.value(0);
  const Stock* held = stock(productId);
  if (!held) return error(404, QStringLiteral("PRODUCT_NOT_FOUND"), QStringLiteral("Producto no encontrado"));
  bool pageOk = true;
  bool sizeOk = true;
  const QString pageText = request.query.queryItemValue(QStringLiteral("page"));
  const QString sizeText = request.query.queryItemValue(QStringLiteral("size"));
  const int page = pageText.isEmpty() ? 0 : pageText.toInt(&pageOk);
  const int size = sizeText.isEmpty() ? 10 : sizeText.toInt(&sizeOk);
  if (!pageOk || !sizeOk || page < 0 || size < 1 || size > 200) {
    return error(400, QStringLiteral("INVALID_PAGINATION"), QStringLiteral("Los parámetros de paginación no son válidos."));
  }
  const int total = static_cast<int>(held->movements.size());
  // Rounds up: 23 movements at size 10 give (23 + 9) / 10 = 3 pages, and page 2 holds the last
  // three. An empty history gives 0 pages, and page 0 then counts as both first and last.
  const int totalPages = (total + size - 1) / size;
  QJsonArray content;
  for (qsizetype i = qsizetype(page) * size; i < std::min<qsizetype>(total, qsizetype(page + 1) * size); ++i) {
    content.append(held->movements[i]);
  }
  // The readers take a list under "data" as one page of its own.
  if (style_ == ReplyStyle::bare) return SandboxResponse::json(QJsonObject{{QStringLiteral("data"), content}});
  return ok(QJsonObject{{QStringLiteral("content"), content},
                        {QStringLiteral("number"), page},
                        {QStringLiteral("size"), size},
                        {QStringLiteral("totalElements"), total},
                        {QStringLiteral("totalPages"), totalPages},
                        {QStringLiteral("first"), page == 0},
                        {QStringLiteral("last"), page + 1 >= totalPages}},
            QStringLiteral("Movimientos obtenidos"));
}

SandboxResponse SandboxInventory::addStock(const SandboxRequest& request) { return move(request, false); }

SandboxResponse SandboxInventory::removeStock(const SandboxRequest& request) { return move(request, true); }

// Shared by entries and exits, with `outgoing` choosing the allowed types and the sign. Every
// check comes before the first change, so a refused request leaves the figures and the history as
// they were.
SandboxResponse SandboxInventory::move(const SandboxRequest& request, bool outgoing) {
  const QJsonObject body = request.json();
  const QString productId = body.value(QStringLiteral("productId")).toString().trimmed();
  Stock* held = stock(productId);
  if (!held) return error(404, QStringLiteral("PRODUCT_NOT_FOUND"), QStringLiteral("Producto no encontrado"));
  const QString type = body.value(QStringLiteral("movementType")).toString().trimmed().toUpper();
  if (!(outgoing ? kOutgoing : kIncoming).contains(type)) {
    return invalidField(QStringLiteral("movementType"), QStringLiteral("El tipo de movimiento no corresponde a la operación."));
  }
  const QJsonValue quantityValue = body.value(QStringLiteral("quantity"));
  const double quantity = quantityValue.toDouble();
  if (!quantityValue.isDouble() || !(quantity > 0)) {
    return invalidField(QStringLiteral("quantity"), QStringLiteral("La cantidad debe ser mayor que cero."));
  }
  if (body.value(QStringLiteral("referenceId")).toString().trimmed().isEmpty()) {
    return invalidField(QStringLiteral("referenceId"), QStringLiteral("El establecimiento es obligatorio."));
  }
  // The small tolerance lets binary noise through: with 0.3 in stock, a request for
  // 0.30000000000000004 takes everything instead of being refused.
  if (outgoing && quantity > held->actual + 1e-9) {
    return error(409, QStringLiteral("INSUFFICIENT_STOCK"),
                 QStringLiteral("Stock insuficiente: hay %1 disponibles.").arg(held->actual));
  }
  const double previous = held->actual;
  // Rounding to four decimals after each change keeps such noise from adding up over many
  // movements.
  held->actual = rounded(outgoing ? previous - quantity : previous + quantity);
  // Damaged units leave the available figure and join the damaged one: from 10 available and 1
  // damaged, an exit of 2 leaves 8 and 3.
  if (type == QStringLiteral("DAMAGED")) held->damaged = rounded(held->damaged + quantity);
  const QJsonObject movement = record(productId, *held, type, quantity, previous, body);
  held->movements.prepend(movement);
  return answer(movement, outgoing ? QStringLiteral("Salida registrada") : QStringLiteral("Entrada registrada"));
}

// Sets the stock to a counted figure, and the movement records the difference. Going from 12 to 9
// is an "ADJUSTMENT_OUT" of 3. Sending the figure already held still records an "ADJUSTMENT_IN",
// with quantity 0.
SandboxResponse SandboxInventory::adjustStock(const SandboxRequest& request) {
  const QJsonObject body = request.json();
  const QString productId = body.value(QStringLiteral("productId")).toString().trimmed();
  Stock* held = stock(productId);
  if (!held) return error(404, QStringLiteral("PRODUCT_NOT_FOUND"), QStringLiteral("Producto no encontrado"));
  const QJsonValue newStockValue = body.value(QStringLiteral("newStock"));
  const double newStock = newStockValue.toDouble();
  if (!newStockValue.isDouble() || !(newStock >= 0)) {
    return invalidField(QStringLiteral("newStock"), QStringLiteral("El stock no puede ser negativo."));
  }
  const double previous = held->actual;
  held->actual = rounded(newStock);
  const QString type = newStock >= previous ? QStringLiteral("ADJUSTMENT_IN") : QStringLiteral("ADJUSTMENT_OUT");
  // Works on a copy of the body so that the reference type is always the manual one, whatever was
  // sent, while the sent reference id and observation are kept.
  QJsonObject reference = body;
  reference.insert(QStringLiteral("referenceType"), QStringLiteral("MANUAL_ADJUSTMENT"));
  const QJsonObject movement = record(productId, *held, type, std::abs(newStock - previous), previous, reference);
  held->movements.prepend(movement);
  return answer(movement, QStringLiteral("Existencias ajustadas"));
}

// The object is not leaked: its constructor makes the server its parent.
void installInventoryRoutes(SandboxServer& server) { new SandboxInventory(server); }

}  // namespace tallora::sandbox
