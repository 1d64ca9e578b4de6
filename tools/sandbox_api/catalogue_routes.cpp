/*
 * Keeps an in-memory catalogue of categories, taxes and products and serves it over the sandbox's
 * HTTP routes. The constructor registers the handlers and then seeds the demo data; requests and
 * the test helpers change the same lists afterwards. Products go through completeProduct(), which
 * checks the ids they refer to and copies the category and tax names, fees and computed prices
 * into the record. Handlers look up the record first where there is one, then validate the body,
 * and store last, so a refused request leaves the lists as they were. Refusals mostly pass through
 * refusal(), where the chosen style decides between an error status and a 200 with an error body.
 */
#include "sandbox_api/catalogue_routes.h"

#include "core/money/decimal_money.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace tallora::sandbox {
namespace {

// Ids shaped like the server's (UUID version 4), readable in tests.
QString recordId(char kind, int number) {
  // recordId('b', 7) gives b0000007-0000-4000-8000-000000000007. The kind has to be a hexadecimal
  // letter and the number at most seven digits, or the first group loses its UUID shape.
  return QStringLiteral("%1%2-0000-4000-8000-%3")
      .arg(QLatin1Char(kind))
      .arg(number, 7, 10, QLatin1Char('0'))
      .arg(number, 12, 10, QLatin1Char('0'));
}

QJsonObject category(int number, const QString& name, const QString& img) {
  return QJsonObject{{QStringLiteral("id"), recordId('c', number)},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("img"), img}};
}

// What fee means depends on the type: completeProduct() uses it as a percentage for IVA and ICE,
// and as an amount per unit for IRBPNR.
QJsonObject tax(int number, const QString& type, const QString& code, const QString& name, double fee, bool status) {
  return QJsonObject{{QStringLiteral("id"), recordId('a', number)},
                     {QStringLiteral("taxType"), type},
                     {QStringLiteral("code"), code},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("fee"), fee},
                     {QStringLiteral("status"), status}};
}

// The 12 keys of a list row.
QJsonObject summaryOf(const QJsonObject& product) {
  QJsonObject row;
  for (const char* key : {"id", "establishmentId", "name", "codeMain", "codeAuxiliar", "categoryId", "categoryName",
                          "service", "inventory", "unit", "basePrice", "finalPrice"}) {
    const QString name = QString::fromLatin1(key);
    // A key that the product lacks is undefined here, and inserting that adds nothing to the row.
    row.insert(name, product.value(name));
  }
  return row;
}

}  // namespace

// The server becomes the QObject parent, so it owns the catalogue and of() can find it among its
// children.
SandboxCatalogue::SandboxCatalogue(SandboxServer& server) : QObject(&server), RouteReplyHooks(server), server_(server) {
  serve(QStringLiteral("GET"), QStringLiteral("/categories/list"), &SandboxCatalogue::listCategories);
  serve(QStringLiteral("POST"), QStringLiteral("/categories"), &SandboxCatalogue::createCategory);
  serve(QStringLiteral("PUT"), QStringLiteral("/categories/:id"), &SandboxCatalogue::updateCategory);
  serve(QStringLiteral("DELETE"), QStringLiteral("/categories/:id"), &SandboxCatalogue::deleteCategory);
  serve(QStringLiteral("GET"), QStringLiteral("/taxes/type/:type"), &SandboxCatalogue::listTaxes);
  serve(QStringLiteral("POST"), QStringLiteral("/taxes"), &SandboxCatalogue::createTax);
  serve(QStringLiteral("PUT"), QStringLiteral("/taxes/:id"), &SandboxCatalogue::updateTax);
  serve(QStringLiteral("GET"), QStringLiteral("/products/establishment/:id"), &SandboxCatalogue::listProducts);
  serve(QStringLiteral("GET"), QStringLiteral("/products/data/:id"), &SandboxCatalogue::readProduct);
  serve(QStringLiteral("POST"), QStringLiteral("/products"), &SandboxCatalogue::createProduct);
  serve(QStringLiteral("PUT"), QStringLiteral("/products/:id"), &SandboxCatalogue::updateProduct);
  serve(QStringLiteral("DELETE"), QStringLiteral("/products/:id"), &SandboxCatalogue::deleteProduct);
  seed();
}

SandboxCatalogue::~SandboxCatalogue() = default;

SandboxCatalogue* SandboxCatalogue::of(SandboxServer& server) {
  // Null when the catalogue was never installed on this server, which callers such as the
  // analytics routes check for.
  return server.findChild<SandboxCatalogue*>(QString(), Qt::FindDirectChildrenOnly);
}

// The order matters: establishments, categories and taxes come first because completeProduct()
// looks each product's references up in them.
void SandboxCatalogue::seed() {
  establishments_ = {kMainEstablishmentId, kBranchEstablishmentId};
  const QList<std::pair<const char*, const char*>> categoryNames{
      {"Abarrotes", "cart"},      {"Bebidas", "drink"},        {"Lácteos", "food"},         {"Panadería", "food"},
      {"Limpieza", "home"},       {"Ferretería", "tools"},     {"Papelería", "book"},       {"Tecnología", "laptop"},
      {"Telefonía", "phone"},     {"Farmacia", "medical"},     {"Mascotas", "pet"},         {"Ropa", "clothes"},
      {"Deportes", "sport"},      {"Regalos", "gift"},         {"Servicios", "services"},   {"Construcción", "building"},
      {"Repuestos", "vehicle"},   {"Educación", "education"},  {"Licores", "drink"},        {"Snacks", "food"},
      {"Congelados", "box"},      {"Frutas", "food"},          {"Verduras", "food"},        {"Cuidado personal", "medical"},
      {"Juguetes", "gift"},       {"Hogar", "home"},           {"Electrónica", "laptop"},   {"Librería", "book"},
      {"Finanzas", "money"},      {"Varios", "tag"}};
  int number = 0;
  for (const auto& [name, img] : categoryNames) {
    // Numbers start at 1, so the category at position i carries number i + 1. The categoryNumber
    // lambda below relies on this.
    categories_ << category(++number, QString::fromUtf8(name), QString::fromLatin1(img));
  }

  // The numbers 1 to 7 are what addProduct takes as ivaNumber, ice and irbpnr. Number 4 starts
  // inactive, so there is a switched-off tax to work with.
  taxes_ = {
      tax(1, QStringLiteral("IVA"), QStringLiteral("0"), QStringLiteral("IVA 0%"), 0, true),
      tax(2, QStringLiteral("IVA"), QStringLiteral("5"), QStringLiteral("IVA 5%"), 5, true),
      tax(3, QStringLiteral("IVA"), QStringLiteral("4"), QStringLiteral("IVA 15%"), 15, true),
      tax(4, QStringLiteral("IVA"), QStringLiteral("2"), QStringLiteral("IVA 12%"), 12, false),
      tax(5, QStringLiteral("ICE"), QStringLiteral("3031"), QStringLiteral("ICE Bebidas alcohólicas"), 75, true),
      tax(6, QStringLiteral("ICE"), QStringLiteral("3011"), QStringLiteral("ICE Cigarrillos"), 150, true),
      tax(7, QStringLiteral("IRBPNR"), QStringLiteral("5001"), QStringLiteral("IRBPNR Botellas plásticas"), 0.02, true),
  };

  // ice and irbpnr are tax numbers. Without one the field is stored as an explicit null, which
  // completeProduct() reads as a product free of that tax.
  const auto addProduct = [this](int n, const QString& establishment, const QString& name, int categoryNumber,
                                 int ivaNumber, double cost, bool service, std::optional<int> ice,
                                 std::optional<int> irbpnr) {
    // The number n shows in the id and the main code, so product 7 is P0007. Every third product
    // has no auxiliary code, which gives searches and forms both cases.
    QJsonObject record{
        {QStringLiteral("id"), recordId('b', n)},
        {QStringLiteral("establishmentId"), establishment},
        {QStringLiteral("categoryId"), recordId('c', categoryNumber)},
        {QStringLiteral("taxIvaId"), recordId('a', ivaNumber)},
        {QStringLiteral("taxIceId"), ice ? QJsonValue(recordId('a', *ice)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("taxIrbpnrId"), irbpnr ? QJsonValue(recordId('a', *irbpnr)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), service ? QString() : QStringLiteral("Producto de ") + name.toLower()},
        {QStringLiteral("codeMain"), QStringLiteral("P%1").arg(n, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("codeAuxiliar"), n % 3 == 0 ? QString() : QStringLiteral("78600%1").arg(n, 6, 10, QLatin1Char('0'))},
        {QStringLiteral("privateProduct"), false},
        {QStringLiteral("service"), service},
        {QStringLiteral("tourism"), false},
        {QStringLiteral("inventory"), !service},
        {QStringLiteral("unit"), service ? QStringLiteral("SERVICIO") : QStringLiteral("UNIDAD")},
        {QStringLiteral("cost"), cost},
        {QStringLiteral("profitMargin"), 30.0},
    };
    // Has to run before putOnShelf(): with no previous record it sets the stock to 0 and would
    // wipe the shelf stock. Its result is not looked at, so the seed data must pass its checks; a
    // refused record would be stored without prices.
    completeProduct(record);
    putOnShelf(record);
    products_ << record;
  };
  // Each demo product sits in the category a shop would file it under.
  const auto categoryNumber = [&categoryNames](const char* name) {
    // Turns a category name into the number used in its id, by its position in categoryNames.
    for (qsizetype i = 0; i < categoryNames.size(); ++i) {
      if (qstrcmp(categoryNames[i].first, name) == 0) return static_cast<int>(i + 1);
    }
    // Stops the program on a misspelled name in the lists below, instead of seeding a product
    // without a category.
    qFatal("sandbox catalogue: no category %s", name);
  };
  const QList<std::pair<const char*, const char*>> mainProducts{
      {"Arroz Flor 2 kg", "Abarrotes"},
      {"Azúcar blanca 1 kg", "Abarrotes"},
      {"Aceite de girasol 1 L", "Abarrotes"},
      {"Agua sin gas 600 ml", "Bebidas"},
      {"Cola 1,5 L", "Bebidas"},
      {"Leche entera 1 L", "Lácteos"},
      {"Yogur de fresa", "Lácteos"},
      {"Pan de molde", "Panadería"},
      {"Detergente 1 kg", "Limpieza"},
      {"Cloro 1 L", "Limpieza"},
      {"Martillo de uña", "Ferretería"},
      {"Cuaderno universitario", "Papelería"},
      {"Cable USB-C", "Tecnología"},
      {"Audífonos inalámbricos", "Electrónica"},
      {"Paracetamol 500 mg", "Farmacia"},
      {"Croquetas para perro", "Mascotas"},
      {"Camiseta algodón", "Ropa"},
      {"Balón de fútbol", "Deportes"},
      {"Tarjeta de regalo", "Regalos"},
      {"Instalación a domicilio", "Servicios"},
      {"Cemento 50 kg", "Construcción"},
      {"Filtro de aceite", "Repuestos"},
      {"Mochila escolar", "Librería"},
      {"Ron añejo 750 ml", "Licores"},
      {"Papas fritas 150 g", "Snacks"},
      {"Helado de vainilla", "Congelados"},
      {"Manzana roja kg", "Frutas"},
      {"Tomate riñón kg", "Verduras"},
      {"Shampoo 400 ml", "Cuidado personal"},
      {"Carro de juguete", "Juguetes"}};
  // The conditions in this loop pick products by their place in the list, counting from 1.
  // Inserting a product in the middle shifts them onto the wrong goods, so add new ones at the
  // end.
  for (int i = 0; i < mainProducts.size(); ++i) {
    const int n = i + 1;
    // Number 20 is the home installation, the only service among the main establishment's
    // products; it carries no stock.
    const bool service = n == 20;
    // Number 24 is the rum, taxed with tax 5, the ICE on alcoholic drinks.
    const std::optional<int> ice = n == 24 ? std::optional<int>(5) : std::nullopt;
    // Numbers 4 and 5 are the water and the cola, which carry tax 7, the charge on plastic
    // bottles.
    const std::optional<int> irbpnr = n == 4 || n == 5 ? std::optional<int>(7) : std::nullopt;
    // Rice, milk, apples and tomatoes have IVA 0% (tax 1); the rest have 15% (tax 3).
    const int iva = n == 1 || n == 6 || n == 27 || n == 28 ? 1 : 3;
    const auto& [name, categoryName] = mainProducts[i];
    // Costs rise by 0.75 per product, so each differs: number 1 costs 1.75 and number 4 costs
    // 4.00.
    addProduct(n, kMainEstablishmentId, QString::fromUtf8(name), categoryNumber(categoryName), iva, 1.0 + n * 0.75,
               service, ice, irbpnr);
  }
  const QList<std::pair<const char*, const char*>> branchProducts{{"Café molido 500 g", "Abarrotes"},
                                                                  {"Galletas de avena", "Snacks"},
                                                                  {"Jugo de naranja 1 L", "Bebidas"},
                                                                  {"Servicio de entrega", "Servicios"}};
  for (int i = 0; i < branchProducts.size(); ++i) {
    // Starting at 101 keeps the ids and codes clear of the main establishment's 1 to 30. Number
    // 104 is the delivery service, so it is the one without stock.
    const int n = 101 + i;
    const auto& [name, categoryName] = branchProducts[i];
    addProduct(n, kBranchEstablishmentId, QString::fromUtf8(name), categoryNumber(categoryName), 3, 2.5 + i, n == 104,
               std::nullopt, std::nullopt);
  }
  // Far above the seeded numbers, which end at 104, so records created later cannot repeat their
  // ids.
  nextId_ = 1000;
}

// Adds plain products in bulk, for tests that need long lists. They go to the end of the list,
// whereas createProduct() puts new ones at the front.
void SandboxCatalogue::addProducts(const QString& establishmentId, int count, const QString& namePrefix) {
  // Must come before the loop, since completeProduct() refuses a product of an unknown
  // establishment. The set ignores one it already has.
  establishments_.insert(establishmentId);
  for (int i = 0; i < count; ++i) {
    const int n = nextId_++;
    // Categories are dealt out in turn, starting again after the last. The max() keeps the
    // remainder from dividing by zero when no categories are left. Names are numbered from 001
    // within each call, while ids and codes use the shared counter and so differ between calls.
    QJsonObject record{
        {QStringLiteral("id"), recordId('b', n)},
        {QStringLiteral("establishmentId"), establishmentId},
        {QStringLiteral("categoryId"), categories_.value(i % std::max<qsizetype>(1, categories_.size()))
                                           .value(QStringLiteral("id"))},
        {QStringLiteral("taxIvaId"), recordId('a', 3)},
        {QStringLiteral("taxIceId"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("taxIrbpnrId"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("name"), namePrefix + QStringLiteral(" %1").arg(i + 1, 3, 10, QLatin1Char('0'))},
        {QStringLiteral("description"), QString()},
        {QStringLiteral("codeMain"), QStringLiteral("T%1").arg(n, 5, 10, QLatin1Char('0'))},
        {QStringLiteral("codeAuxiliar"), QString()},
        {QStringLiteral("privateProduct"), false},
        {QStringLiteral("service"), false},
        {QStringLiteral("tourism"), false},
        {QStringLiteral("inventory"), true},
        {QStringLiteral("unit"), QStringLiteral("UNIDAD")},
        {QStringLiteral("cost"), 1.0 + i},
        {QStringLiteral("profitMargin"), 25.0},
    };
    // The same order as in seed(): completing the record resets its stock, so the shelf stock has
    // to come after.
    completeProduct(record);
    putOnShelf(record);
    products_ << record;
  }
}

// Switches all taxes of one type on or off. Products are not touched, and completeProduct() does
// not look at the status, so they keep the tax and price they have.
void SandboxCatalogue::setTaxesActive(const QString& type, bool active) {
  for (QJsonObject& record : taxes_) {
    if (record.value(QStringLiteral("taxType")).toString() == type) record.insert(QStringLiteral("status"), active);
  }
}

// One place for the two ways a refusal can travel, so a handler passes the same status, code and
// field errors under either style.
SandboxResponse SandboxCatalogue::refusal(int status, const QString& code, const QString& message,
                                          const QJsonArray& errors) const {
  if (style_ == RefusalStyle::errorStatus) return error(status, code, message, errors);
  // In the other style the status argument is dropped: the reply is a 200 whose body carries the
  // code, the message and the field errors.
  QJsonObject body = envelope(QJsonValue::Null, message, false, code);
  body.insert(QStringLiteral("errors"), errors);
  return SandboxResponse::json(body, 200);
}

// Returns copies, inactive taxes included, so changing them does not change the catalogue.
QList<QJsonObject> SandboxCatalogue::taxes(const QString& type) const {
  QList<QJsonObject> found;
  for (const QJsonObject& record : taxes_) {
    if (record.value(QStringLiteral("taxType")).toString() == type) found << record;
  }
  return found;
}

// Copies of one establishment's products, in list order: created ones first, newest leading, then
// the seeded ones.
QList<QJsonObject> SandboxCatalogue::products(const QString& establishmentId) const {
  QList<QJsonObject> found;
  for (const QJsonObject& record : products_) {
    if (record.value(QStringLiteral("establishmentId")).toString() == establishmentId) found << record;
  }
  return found;
}

// Finds a product's position through a remembered index that is checked on each use, so the code
// that adds or removes products never has to update it.
qsizetype SandboxCatalogue::productIndex(const QString& id) const {
  // Tells whether a remembered position still holds this id; the range test comes first because
  // the list may have become shorter.
  const auto stored = [&](qsizetype index) {
    return index >= 0 && index < products_.size() && products_[index].value(QLatin1String("id")).toString() == id;
  };
  // After a product is prepended, an id remembered at 3 sits at 4. The check then finds another id
  // at 3, and the index is rebuilt below.
  qsizetype index = productIndex_.value(id, -1);
  if (stored(index)) return index;
  // A product added or removed since moved the others: index them again.
  productIndex_.clear();
  // This also runs for an id that does not exist, so each such lookup costs a pass over all
  // products.
  for (qsizetype i = 0; i < products_.size(); ++i) productIndex_.insert(products_[i].value(QLatin1String("id")).toString(), i);
  index = productIndex_.value(id, -1);
  return stored(index) ? index : -1;
}

std::optional<QJsonObject> SandboxCatalogue::product(const QString& id) const {
  const qsizetype index = productIndex(id);
  if (index < 0) return std::nullopt;
  return products_[index];
}

// Builds one very large page in the shape of a product list, without storing the rows in the
// catalogue. With an unknown sampleId the rows hold nothing but their id.
SandboxResponse SandboxCatalogue::oversizeProductPage(const QString& sampleId, int rows) const {
  const QJsonObject sample = summaryOf(product(sampleId).value_or(QJsonObject()));
  QJsonArray content;
  for (int i = 0; i < rows; ++i) {
    // A fresh copy per row: editing one object over and over grows its
    // storage with every replaced value, which made this quadratic.
    QJsonObject row = sample;
    row.insert(QStringLiteral("id"), QStringLiteral("bulk-%1").arg(i));
    content.append(row);
  }
  // The page describes itself as the first and last of one, so a client has no reason to ask for
  // more.
  const QJsonObject page{{QStringLiteral("content"), content},      {QStringLiteral("number"), 0},
                         {QStringLiteral("size"), rows},            {QStringLiteral("totalElements"), rows},
                         {QStringLiteral("totalPages"), 1},         {QStringLiteral("numberOfElements"), rows},
                         {QStringLiteral("first"), true},           {QStringLiteral("last"), true},
                         {QStringLiteral("empty"), rows == 0}};
  return ok(page, QStringLiteral("Productos obtenidos"));
}

void SandboxCatalogue::truncateCategories(qsizetype count) {
  // Only ever shortens the list, keeping the first count categories. Products keep pointing at the
  // removed ones, and saving such a product again is refused because its category is gone.
  if (count < categories_.size()) categories_.resize(count);
}

// Wraps a member function as a route handler. Going through replies_ gives these routes the hooks
// of RouteReplyHooks.
void SandboxCatalogue::serve(const QString& method, const QString& pattern, Handler handler) {
  replies_.serve(method, pattern, [this, handler](const SandboxRequest& request) { return (this->*handler)(request); });
}

// ---- categories ----

SandboxResponse SandboxCatalogue::listCategories(const SandboxRequest& request) {
  int page = 0;
  int size = 0;
  // readPaging() either fills page and size or returns the message to refuse with; 25 is the size
  // it is given as default.
  if (const auto invalid = readPaging(request, 25, &page, &size)) {
    return refusal(400, QStringLiteral("INVALID_PAGINATION"), *invalid);
  }
  return ok(pageOf(categories_, page, size), QStringLiteral("Categorías obtenidas"));
}

// Returns nothing when the body is acceptable. The checks do not stop at the first failure, so the
// form gets the errors of name and img in one reply.
std::optional<SandboxResponse> SandboxCatalogue::refuseCategoryBody(const QJsonObject& body) const {
  QJsonArray errors;
  if (bodyText(body, QStringLiteral("name")).isEmpty()) {
    errors.append(fieldError(QStringLiteral("name"), QStringLiteral("El nombre es obligatorio.")));
  } else if (bodyText(body, QStringLiteral("name")).size() > 60) {
    errors.append(fieldError(QStringLiteral("name"), QStringLiteral("El nombre admite hasta 60 caracteres.")));
  }
  if (bodyText(body, QStringLiteral("img")).isEmpty()) {
    errors.append(fieldError(QStringLiteral("img"), QStringLiteral("El icono es obligatorio.")));
  }
  if (errors.isEmpty()) return std::nullopt;
  return refusal(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Los datos de la categoría no son válidos."),
                 errors);
}

SandboxResponse SandboxCatalogue::createCategory(const SandboxRequest& request) {
  const QJsonObject body = request.json();
  // Runs before the search for duplicates, so an empty or overlong name gets a 400 and never a
  // 409.
  if (auto refused = refuseCategoryBody(body)) return *refused;
  const QString name = bodyText(body, QStringLiteral("name"));
  for (const QJsonObject& existing : categories_) {
    // Letter case is ignored: with Bebidas on file, bebidas is refused.
    if (existing.value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0) {
      return refusal(409, QStringLiteral("CATEGORY_ALREADY_EXISTS"), QStringLiteral("Ya existe una categoría con ese nombre."),
                     QJsonArray{fieldError(QStringLiteral("name"), QStringLiteral("Ya existe una categoría con ese nombre."))});
    }
  }
  // The counter moves only once the checks have passed. It is shared by categories, taxes and
  // products, whose ids still differ by their first letter.
  const QJsonObject record = category(nextId_++, name, bodyText(body, QStringLiteral("img")));
  categories_ << record;
  return ok(record, QStringLiteral("Categoría creada"));
}

SandboxResponse SandboxCatalogue::updateCategory(const SandboxRequest& request) {
  const qsizetype index = indexById(categories_, request.params.value(0));
  // Looked up before the body is read, so an unknown id gives 404 even when the body is invalid
  // too.
  if (index < 0) return refusal(404, QStringLiteral("CATEGORY_NOT_FOUND"), QStringLiteral("Categoría no encontrada"));
  const QJsonObject body = request.json();
  if (auto refused = refuseCategoryBody(body)) return *refused;
  // A reference into the list, so the inserts below change the stored category directly; nothing
  // may add to or remove from categories_ while it is in use.
  QJsonObject& record = categories_[index];
  record.insert(QStringLiteral("name"), bodyText(body, QStringLiteral("name")));
  record.insert(QStringLiteral("img"), bodyText(body, QStringLiteral("img")));
  const QString id = record.value(QStringLiteral("id")).toString();
  // Products hold a copy of the category name. Without this pass product lists and the sales by
  // category would go on showing the old one.
  for (QJsonObject& product : products_) {
    if (product.value(QStringLiteral("categoryId")).toString() == id) {
      product.insert(QStringLiteral("categoryName"), record.value(QStringLiteral("name")));
    }
  }
  return ok(record, QStringLiteral("Categoría actualizada"));
}

SandboxResponse SandboxCatalogue::deleteCategory(const SandboxRequest& request) {
  const QString id = request.params.value(0);
  const qsizetype index = indexById(categories_, id);
  if (index < 0) return refusal(404, QStringLiteral("CATEGORY_NOT_FOUND"), QStringLiteral("Categoría no encontrada"));
  // A category in use stays, because each product must refer to an existing one to pass
  // completeProduct().
  for (const QJsonObject& product : products_) {
    if (product.value(QStringLiteral("categoryId")).toString() == id) {
      return refusal(409, QStringLiteral("CATEGORY_IN_USE"), QStringLiteral("La categoría tiene productos asociados."));
    }
  }
  categories_.removeAt(index);
  return ok(QJsonValue::Null, QStringLiteral("Categoría eliminada"));
}

// ---- taxes ----

SandboxResponse SandboxCatalogue::listTaxes(const SandboxRequest& request) {
  const QString type = request.params.value(0);
  // The three types are matched exactly, in capitals; anything else is a 400 rather than an empty
  // list.
  if (type != QStringLiteral("IVA") && type != QStringLiteral("ICE") && type != QStringLiteral("IRBPNR")) {
    return refusal(400, QStringLiteral("INVALID_TAX_TYPE"), QStringLiteral("Tipo de impuesto no válido: ") + type);
  }
  QJsonArray rows;
  // Inactive taxes are listed too, with their status, so the client can tell them apart.
  for (const QJsonObject& record : taxes(type)) rows.append(record);
  return ok(rows, QStringLiteral("Impuestos obtenidos"));
}

// Checks the fields first and answers 400 with all their errors together; only a well-formed tax
// is then compared with the stored ones, which can give 409. exceptId names the tax being edited,
// so that it does not clash with itself.
std::optional<SandboxResponse> SandboxCatalogue::refuseTaxBody(const QJsonObject& body, const QString& exceptId) const {
  QJsonArray errors;
  const QString type = bodyText(body, QStringLiteral("taxType"));
  if (type != QStringLiteral("IVA") && type != QStringLiteral("ICE") && type != QStringLiteral("IRBPNR")) {
    errors.append(fieldError(QStringLiteral("taxType"), QStringLiteral("El tipo de impuesto no es válido.")));
  }
  const QString code = bodyText(body, QStringLiteral("code"));
  if (code.isEmpty()) errors.append(fieldError(QStringLiteral("code"), QStringLiteral("El código es obligatorio.")));
  if (bodyText(body, QStringLiteral("name")).isEmpty()) {
    errors.append(fieldError(QStringLiteral("name"), QStringLiteral("El nombre es obligatorio.")));
  }
  // The fee must be a JSON number, so the string "15" is refused. There is no upper limit, since
  // rates above 100 exist, such as the seeded ICE of 150.
  if (!body.value(QStringLiteral("fee")).isDouble() || body.value(QStringLiteral("fee")).toDouble() < 0) {
    errors.append(fieldError(QStringLiteral("fee"), QStringLiteral("La tarifa no es válida.")));
  }
  if (!body.value(QStringLiteral("status")).isBool()) {
    errors.append(fieldError(QStringLiteral("status"), QStringLiteral("El estado es obligatorio.")));
  }
  if (!errors.isEmpty()) {
    return refusal(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Los datos del impuesto no son válidos."),
                   errors);
  }
  for (const QJsonObject& existing : taxes_) {
    // A code needs to be unique only within its type: IVA 5 and ICE 5 can both exist.
    if (existing.value(QStringLiteral("taxType")).toString() == type &&
        existing.value(QStringLiteral("code")).toString() == code &&
        existing.value(QStringLiteral("id")).toString() != exceptId) {
      return refusal(409, QStringLiteral("TAX_ALREADY_EXISTS"), QStringLiteral("Ya existe un impuesto con ese código."),
                     QJsonArray{fieldError(QStringLiteral("code"), QStringLiteral("Ya existe un impuesto con ese código."))});
    }
  }
  return std::nullopt;
}

SandboxResponse SandboxCatalogue::createTax(const SandboxRequest& request) {
  const QJsonObject body = request.json();
  // A new tax is not stored yet, so there is no record of its own to leave out of the comparison.
  if (auto refused = refuseTaxBody(body, QString())) return *refused;
  const QJsonObject record =
      tax(nextId_++, bodyText(body, QStringLiteral("taxType")), bodyText(body, QStringLiteral("code")),
          bodyText(body, QStringLiteral("name")), body.value(QStringLiteral("fee")).toDouble(),
          body.value(QStringLiteral("status")).toBool());
  taxes_ << record;
  return ok(record, QStringLiteral("Impuesto creado"));
}

SandboxResponse SandboxCatalogue::updateTax(const SandboxRequest& request) {
  const QString id = request.params.value(0);
  const qsizetype index = indexById(taxes_, id);
  if (index < 0) return refusal(404, QStringLiteral("TAX_NOT_FOUND"), QStringLiteral("Impuesto no encontrado"));
  const QJsonObject body = request.json();
  // Passing the tax's own id lets an edit keep its code while still refusing the code of another
  // tax.
  if (auto refused = refuseTaxBody(body, id)) return *refused;
  // Changes the stored tax in place, id untouched. Products keep the tax name, fee and prices
  // copied into them until they are next saved.
  QJsonObject& record = taxes_[index];
  for (const char* key : {"taxType", "code", "name"}) {
    record.insert(QString::fromLatin1(key), bodyText(body, QString::fromLatin1(key)));
  }
  record.insert(QStringLiteral("fee"), body.value(QStringLiteral("fee")));
  record.insert(QStringLiteral("status"), body.value(QStringLiteral("status")));
  return ok(record, QStringLiteral("Impuesto actualizado"));
}

// ---- products ----

// The demo catalogue's tracked products start with stock to sell.
void SandboxCatalogue::putOnShelf(QJsonObject& record) {
  // Services and other untracked products have null stock fields, which must stay null.
  if (!record.value(QStringLiteral("inventory")).toBool()) return;
  record.insert(QStringLiteral("stockActual"), 24);
  record.insert(QStringLiteral("stockAlert"), 5);
}

// Checks a product and fills in the fields derived from others. Returns nothing on success; a
// refusal comes back before any field of record is written. previous is the stored product on an
// edit and null for a new one, and serves only to carry the stock over.
std::optional<SandboxResponse> SandboxCatalogue::completeProduct(QJsonObject& record,
                                                               const QJsonObject* previous) const {
  QJsonArray errors;
  // The tax must exist and also be of the expected type, so the id of an ICE tax sent as taxIvaId
  // counts as missing.
  const auto taxOf = [this](const QJsonValue& id, const QString& type) -> std::optional<QJsonObject> {
    const qsizetype index = indexById(taxes_, id.toString());
    if (index < 0 || taxes_[index].value(QStringLiteral("taxType")).toString() != type) return std::nullopt;
    return taxes_[index];
  };
  if (!establishments_.contains(record.value(QStringLiteral("establishmentId")).toString())) {
    errors.append(fieldError(QStringLiteral("establishmentId"), QStringLiteral("El establecimiento no existe.")));
  }
  const qsizetype categoryAt = indexById(categories_, record.value(QStringLiteral("categoryId")).toString());
  if (categoryAt < 0) errors.append(fieldError(QStringLiteral("categoryId"), QStringLiteral("La categoría no existe.")));
  const auto iva = taxOf(record.value(QStringLiteral("taxIvaId")), QStringLiteral("IVA"));
  if (!iva) errors.append(fieldError(QStringLiteral("taxIvaId"), QStringLiteral("El IVA no existe.")));
  std::optional<QJsonObject> ice;
  // Only an explicit null means no ICE. A key left out of the body is undefined, not null, so it
  // is looked up like an id and refused. The same holds for taxIrbpnrId below.
  if (!record.value(QStringLiteral("taxIceId")).isNull()) {
    ice = taxOf(record.value(QStringLiteral("taxIceId")), QStringLiteral("ICE"));
    if (!ice) errors.append(fieldError(QStringLiteral("taxIceId"), QStringLiteral("El ICE no existe.")));
  }
  std::optional<QJsonObject> irbpnr;
  if (!record.value(QStringLiteral("taxIrbpnrId")).isNull()) {
    irbpnr = taxOf(record.value(QStringLiteral("taxIrbpnrId")), QStringLiteral("IRBPNR"));
    if (!irbpnr) errors.append(fieldError(QStringLiteral("taxIrbpnrId"), QStringLiteral("El IRBPNR no existe.")));
  }
  if (record.value(QStringLiteral("name")).toString().trimmed().isEmpty()) {
    errors.append(fieldError(QStringLiteral("name"), QStringLiteral("El nombre es obligatorio.")));
  }
  // One main code per establishment, compared as the server does (trimmed, any case).
  const QString code = record.value(QStringLiteral("codeMain")).toString().trimmed();
  // Compared below so that an edited product does not clash with its own stored code.
  const QString id = record.value(QStringLiteral("id")).toString();
  bool codeTaken = false;
  for (const QJsonObject& other : products(record.value(QStringLiteral("establishmentId")).toString())) {
    // An empty code never clashes, so several products may go without one. Otherwise " p0001 " is
    // refused when the same establishment has P0001, while another establishment may use it.
    if (!code.isEmpty() && other.value(QStringLiteral("id")).toString() != id &&
        other.value(QStringLiteral("codeMain")).toString().trimmed().compare(code, Qt::CaseInsensitive) == 0) {
      errors.append(fieldError(QStringLiteral("codeMain"),
                               QStringLiteral("Ya existe un producto con el código %1 en este establecimiento.").arg(code)));
      codeTaken = true;
      break;
    }
  }
  if (record.value(QStringLiteral("unit")).toString().trimmed().isEmpty()) {
    errors.append(fieldError(QStringLiteral("unit"), QStringLiteral("La unidad es obligatoria.")));
  }
  if (!record.value(QStringLiteral("cost")).isDouble() || record.value(QStringLiteral("cost")).toDouble() < 0) {
    errors.append(fieldError(QStringLiteral("cost"), QStringLiteral("El costo no es válido.")));
  }
  if (!record.value(QStringLiteral("profitMargin")).isDouble()) {
    errors.append(fieldError(QStringLiteral("profitMargin"), QStringLiteral("El margen no es válido.")));
  } else if (record.value(QStringLiteral("profitMargin")).toDouble() < 0) {
    errors.append(fieldError(QStringLiteral("profitMargin"), QStringLiteral("El margen no puede ser negativo.")));
  }
  if (!errors.isEmpty()) {
    // A taken code is the server's own check, answered as an envelope with the
    // field errors whatever the style: an error status loses them on the way
    // to the form, and the form must show it under the code.
    if (codeTaken) {
      QJsonObject body = envelope(QJsonValue::Null, QStringLiteral("Los datos del producto no son válidos."), false,
                                  QStringLiteral("VALIDATION_ERROR"));
      body.insert(QStringLiteral("errors"), errors);
      return SandboxResponse::json(body, 200);
    }
    return refusal(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Los datos del producto no son válidos."),
                   errors);
  }
  // Gives null for a tax the product does not have, so the name and fee keys are present in either
  // case.
  const auto nameOr = [](const std::optional<QJsonObject>& rate, const char* key) {
    return rate ? rate->value(QString::fromLatin1(key)) : QJsonValue(QJsonValue::Null);
  };
  // With no errors collected, categoryAt is a valid position and iva has a value, so both can be
  // used unchecked from here on.
  record.insert(QStringLiteral("categoryName"), categories_[categoryAt].value(QStringLiteral("name")));
  record.insert(QStringLiteral("taxIvaName"), iva->value(QStringLiteral("name")));
  record.insert(QStringLiteral("taxIvaFee"), iva->value(QStringLiteral("fee")));
  record.insert(QStringLiteral("taxIceName"), nameOr(ice, "name"));
  record.insert(QStringLiteral("taxIceFee"), nameOr(ice, "fee"));
  record.insert(QStringLiteral("taxIrbpnrName"), nameOr(irbpnr, "name"));
  record.insert(QStringLiteral("taxIrbpnrFee"), nameOr(irbpnr, "fee"));
  // Worked out from cost and margin on each save, so a basePrice sent by the client is
  // overwritten.
  const double base = DecimalMoney::markedUp(record.value(QStringLiteral("cost")).toDouble(),
                                            record.value(QStringLiteral("profitMargin")).toDouble());
  // The price of one unit with its taxes, as a sale of it charges them.
  const DecimalMoney::LineTaxes taxes = DecimalMoney::lineTaxes(
      base, 1,
      {.ivaPercent = iva->value(QStringLiteral("fee")).toDouble(),
       .icePercent = ice ? ice->value(QStringLiteral("fee")).toDouble() : 0,
       .irbpnrPerUnit = irbpnr ? irbpnr->value(QStringLiteral("fee")).toDouble() : 0});
  record.insert(QStringLiteral("basePrice"), base);
  // The sum is rounded once, at the end. A base of 10.00 with no ICE, 0.02 of IRBPNR and 1.50 of
  // IVA gives 11.52.
  record.insert(QStringLiteral("finalPrice"), cents(base + taxes.ice + taxes.irbpnr + taxes.iva));
  // A new product has no stock; an edit keeps the stock it had (stock moves change it, not the product form).
  const bool tracked = record.value(QStringLiteral("inventory")).toBool();
  // Has three outcomes: null for an untracked product, the previous number when there was one, and
  // otherwise the fresh value. A product that starts being tracked had null before, so it begins
  // at 0.
  const auto kept = [&](const char* key, const QJsonValue& fresh) {
    const QJsonValue before = previous ? previous->value(QString::fromLatin1(key)) : QJsonValue();
    return tracked ? (before.isDouble() ? before : fresh) : QJsonValue();
  };
  // These inserts replace any stock values in the request body, so the product form cannot change
  // stock. The inventory id follows from the product id and is the same after each edit.
  record.insert(QStringLiteral("inventoryId"), tracked ? QJsonValue(QStringLiteral("inv-") + id) : QJsonValue());
  record.insert(QStringLiteral("stockActual"), kept("stockActual", 0));
  record.insert(QStringLiteral("stockDamaged"), kept("stockDamaged", 0));
  record.insert(QStringLiteral("stockAlert"), kept("stockAlert", 0));
  return std::nullopt;
}

bool SandboxCatalogue::ownsProducts(const SandboxRequest& request) const {
  // The products belong to the server's seed company as a whole. For callers of another company
  // the handlers answer 404, as if the product or establishment did not exist.
  return callerTenant(server_, request) == server_.seedTenant();
}

SandboxResponse SandboxCatalogue::listProducts(const SandboxRequest& request) {
  const QString establishment = request.params.value(0);
  if (!establishments_.contains(establishment) || !ownsProducts(request)) {
    return refusal(404, QStringLiteral("ESTABLISHMENT_NOT_FOUND"), QStringLiteral("Establecimiento no encontrado"));
  }
  int page = 0;
  int size = 0;
  if (const auto invalid = readPaging(request, 25, &page, &size)) {
    return refusal(400, QStringLiteral("INVALID_PAGINATION"), *invalid);
  }
  // Built once from the search text and then applied to each product's name and two codes.
  const SearchMatch matches(searchText(request));
  QList<QJsonObject> rows;
  for (const QJsonObject& record : products_) {
    // The establishment is compared first, so the text match runs only for its own products.
    if (record.value(QLatin1String("establishmentId")).toString() == establishment &&
        matches(record, {"name", "codeMain", "codeAuxiliar"})) {
      rows << record;
    }
  }
  // Only the page's rows are shaped: shaping every match cost a long list milliseconds.
  const qsizetype from = qsizetype(page) * size;
  // Page 2 of size 25 starts at 50 and shapes rows 50 to 74, or up to the last match. A page past
  // the end shapes nothing. The positions must agree with those pageOf() cuts out for the same
  // page and size.
  for (qsizetype i = from; i < std::min<qsizetype>(rows.size(), from + size); ++i) rows[i] = summaryOf(rows[i]);
  return ok(pageOf(rows, page, size), QStringLiteral("Productos obtenidos"));
}

SandboxResponse SandboxCatalogue::readProduct(const SandboxRequest& request) {
  // The ownership test comes first and turns into -1, so another company's product and an unknown
  // id get the same 404.
  const qsizetype index = ownsProducts(request) ? productIndex(request.params.value(0)) : -1;
  if (index < 0) return refusal(404, QStringLiteral("PRODUCT_NOT_FOUND"), QStringLiteral("Producto no encontrado"));
  return ok(products_[index], QStringLiteral("Producto obtenido"));
}

SandboxResponse SandboxCatalogue::createProduct(const SandboxRequest& request) {
  QJsonObject record = request.json();
  // Prices are never taken from the client; completeProduct() works them out again.
  record.remove(QStringLiteral("basePrice"));
  record.remove(QStringLiteral("finalPrice"));
  // Uses the next number without advancing the counter, so a refused product leaves no gap. The
  // letter d sets created products apart from the seeded ones, which use b.
  record.insert(QStringLiteral("id"), recordId('d', nextId_));
  if (!ownsProducts(request)) {
    return refusal(404, QStringLiteral("ESTABLISHMENT_NOT_FOUND"), QStringLiteral("Establecimiento no encontrado"));
  }
  // Without a previous record, a tracked product starts with a stock of 0 whatever the body says.
  if (auto refused = completeProduct(record)) return *refused;
  ++nextId_;
  // Newest first, as the server lists them.
  products_.prepend(record);
  return ok(record, QStringLiteral("Producto creado"));
}

SandboxResponse SandboxCatalogue::updateProduct(const SandboxRequest& request) {
  const qsizetype index = ownsProducts(request) ? productIndex(request.params.value(0)) : -1;
  if (index < 0) return refusal(404, QStringLiteral("PRODUCT_NOT_FOUND"), QStringLiteral("Producto no encontrado"));
  // The body replaces the whole record: a key that is neither sent nor filled in by
  // completeProduct() is gone afterwards.
  QJsonObject record = request.json();
  // The id comes from the stored product, so an id in the body cannot rename it or take over
  // another one.
  record.insert(QStringLiteral("id"), products_[index].value(QStringLiteral("id")));
  // Works on the new record while the stored one still supplies the stock; the list is changed
  // only after this has passed.
  if (auto refused = completeProduct(record, &products_[index])) return *refused;
  products_[index] = record;
  return ok(record, QStringLiteral("Producto actualizado"));
}

SandboxResponse SandboxCatalogue::deleteProduct(const SandboxRequest& request) {
  const qsizetype index = ownsProducts(request) ? productIndex(request.params.value(0)) : -1;
  if (index < 0) return refusal(404, QStringLiteral("PRODUCT_NOT_FOUND"), QStringLiteral("Producto no encontrado"));
  // Moves the later products up by one, which productIndex() notices on its next lookup.
  products_.removeAt(index);
  return ok(QJsonValue::Null, QStringLiteral("Producto eliminado"));
}

// The new object is not leaked: its constructor hands it to the server, which deletes it with its
// other children.
void installCatalogueRoutes(SandboxServer& server) { new SandboxCatalogue(server); }

}  // namespace tallora::sandbox
