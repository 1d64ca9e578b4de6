/*
 * Answers the sandbox routes for establishments, emission points and capability profiles from data
 * held in memory. One object per server seeds that data and registers its routes; each request
 * first looks for a canned reply, then has its token checked when the server has auth, and only
 * then reaches a handler with the tenant id. Establishments and profiles are stored by tenant,
 * while points are stored by establishment id, so the point handlers first confirm that the
 * establishment belongs to the tenant. Lists are cut down to a cashier's own points before they
 * are paged. Created and edited points are changed in the stored arrays, so later requests see
 * them.
 */
#include "sandbox_api/company_routes.h"

#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/taxpayer_routes.h"

#include <QRegularExpression>

namespace tallora::sandbox {
namespace {

// These are JSON keys on the wire, with "sec" and "seq" prefixes mixed, so the spelling must stay
// as it is. The list drives building, validating, creating and updating a point: a key added here
// becomes required in every create and update body.
const QStringList kSequenceKeys{
    QStringLiteral("secInvoice"),     QStringLiteral("seqLiquidation"),     QStringLiteral("seqCredit"),
    QStringLiteral("secDebit"),       QStringLiteral("seqRemition"),        QStringLiteral("seqRetention"),
    QStringLiteral("secInvoiceTest"), QStringLiteral("seqLiquidationTest"), QStringLiteral("seqCreditTest"),
    QStringLiteral("secDebitTest"),   QStringLiteral("seqRemitionTest"),    QStringLiteral("seqRetentionTest"),
};

// Pads the number to 12 digits, so 4 ends in "000000000004". Numbers 1 and 2 give the same ids as
// the catalogue's main and branch establishments, which ties the products to these records; change
// both together.
QString establishmentId(int number) {
  return QStringLiteral("9d0c1f7e-5a43-4f1b-8e2d-%1").arg(number, 12, 10, QLatin1Char('0'));
}

// Builds 23 establishments, more than the default page size of 20, so a plain listing already
// needs a second page with 3 rows. The third is the odd case: offline and with a null trade name.
QJsonArray seededEstablishments() {
  static const QStringList cities{QStringLiteral("Quito"), QStringLiteral("Guayaquil"), QStringLiteral("Cuenca"),
                                  QStringLiteral("Ambato"), QStringLiteral("Loja"), QStringLiteral("Manta")};
  QJsonArray list;
  list.append(QJsonObject{{"id", establishmentId(1)}, {"code", "001"}, {"name", "COMERCIAL ANDINA DEMO S.A."},
                          {"tradeName", "Andina Matriz"},
                          {"address", "Av. Amazonas N34-120 y Av. Naciones Unidas, Quito"}, {"status", "ONLINE"}});
  list.append(QJsonObject{{"id", establishmentId(2)}, {"code", "002"}, {"name", "COMERCIAL ANDINA DEMO S.A."},
                          {"tradeName", "Andina Norte"}, {"address", "Av. Eloy Alfaro N45-10, Quito"},
                          {"status", "ONLINE"}});
  list.append(QJsonObject{{"id", establishmentId(3)}, {"code", "003"}, {"name", "Bodega Sur"},
                          {"tradeName", QJsonValue::Null}, {"address", "Av. Maldonado S12-40, Quito"},
                          {"status", "OFFLINE"}});
  for (int number = 4; number <= 23; ++number) {
    // The remainder walks the six cities in turn: 4 gives Loja, 5 Manta, 6 Quito again. Names
    // therefore repeat (4 and 10 are both "Sucursal Loja"), while the trade name carries the
    // number and stays distinct.
    const QString city = cities[number % cities.size()];
    list.append(QJsonObject{{"id", establishmentId(number)},
                            {"code", QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'))},
                            {"name", QStringLiteral("Sucursal %1").arg(city)},
                            {"tradeName", QStringLiteral("Andina %1 %2").arg(city).arg(number)},
                            {"address", QStringLiteral("Calle Principal %1, %2").arg(number * 10).arg(city)},
                            {"status", "ONLINE"}});
  }
  return list;
}

// Copies the establishment's code and name into the point, falling back to the plain name when the
// trade name is null. They are copies: replacing the establishment later leaves existing points
// with the old values.
QJsonObject point(const QString& id, const QJsonObject& establishment, const QString& code, const QString& name,
                  const QString& status, int invoice) {
  QJsonObject json{{"id", id},
                   {"establishmentId", establishment.value("id")},
                   {"establishmentCode", establishment.value("code")},
                   {"establishmentName", establishment.value("tradeName").isString()
                                             ? establishment.value("tradeName")
                                             : establishment.value("name")},
                   {"code", code},
                   {"name", name},
                   {"status", status}};
  // The loop also sets "secInvoice", so the invoice number has to be written after it. With 152
  // the point ends with "000000152" there and "000000001" in the other sequences.
  for (const QString& key : kSequenceKeys) json.insert(key, QStringLiteral("000000001"));
  json.insert("secInvoice", QStringLiteral("%1").arg(invoice, 9, 10, QLatin1Char('0')));
  return json;
}

QJsonObject capability(const QString& code, const QString& name, const QString& module, const QString& description,
                       bool granted) {
  return QJsonObject{{"code", code},       {"name", name},         {"module", module},      {"description", description},
                     {"sortOrder", 1},     {"active", true},       {"granted", granted},    {"source", "PLAN"}};
}

// Both seeded tenants get the same plan and differ only in "tenantId". Quotes is the one
// capability not granted, which gives clients a refused module to show.
QJsonObject seededProfile(const QString& tenantId) {
  return QJsonObject{
      {"tenantId", tenantId},
      {"businessTypeCode", "RETAIL_STORE"},
      {"capabilities",
       QJsonArray{
           capability("POS", "Punto de venta", "SALES", "Ventas rápidas con caja y tickets.", true),
           capability("QUOTES", "Cotizaciones", "SALES", "Cotiza antes de vender.", false),
           capability("E_INVOICE", "Facturación electrónica", "BILLING",
                      "Emite facturas autorizadas por el SRI.", true),
           capability("CREDIT_NOTES", "Notas de crédito", "BILLING", "", true),
           capability("STOCK", "Inventario", "INVENTORY", "Existencias y movimientos por bodega.", true),
           capability("CUSTOMERS", "Clientes", "CRM", "Fichas de clientes y su historial.", true),
       }},
  };
}

}  // namespace

// The server becomes the QObject parent, which ties this object's lifetime to it and lets `of`
// find it. The route callbacks hold a plain `this`, so they rely on that ownership.
SandboxCompany::SandboxCompany(SandboxServer& server) : QObject(&server), server_(server) {
  serve(QStringLiteral("GET"), QStringLiteral("/establishments"), &SandboxCompany::establishments);
  serve(QStringLiteral("GET"), QStringLiteral("/emission-points/establishment/:id"), &SandboxCompany::listPoints);
  serve(QStringLiteral("POST"), QStringLiteral("/emission-points"), &SandboxCompany::createPoint);
  serve(QStringLiteral("PUT"), QStringLiteral("/emission-points/:id"), &SandboxCompany::updatePoint);
  serve(QStringLiteral("GET"), QStringLiteral("/platform/capabilities/me"), &SandboxCompany::capabilities);

  const QString demo = SandboxTaxpayers::kDemoTenantId;
  const QJsonArray list = seededEstablishments();
  establishments_.insert(demo, list);
  const QJsonObject first = list.at(0).toObject();
  const QJsonObject second = list.at(1).toObject();
  // Only the first two establishments get points; listing the points of the others answers 204
  // until some are created or set.
  points_.insert(first.value("id").toString(),
                 QJsonArray{point("ep-0001", first, "001", "Caja 1", "ONLINE", 152),
                            point("ep-0002", first, "002", "Caja 2", "OFFLINE", 48)});
  points_.insert(second.value("id").toString(), QJsonArray{point("ep-0003", second, "001", "Caja principal", "ONLINE", 9)});
  profiles_.insert(demo, seededProfile(demo));
  // This tenant gets a profile but no establishments, so its establishment list is an empty page
  // while its capabilities still answer.
  profiles_.insert(SandboxTaxpayers::kUnsyncedTenantId, seededProfile(SandboxTaxpayers::kUnsyncedTenantId));
}

// Gives null when no company routes were installed on this server.
SandboxCompany* SandboxCompany::of(SandboxServer& server) {
  return server.findChild<SandboxCompany*>(QString(), Qt::FindDirectChildrenOnly);
}

// Replaces the tenant's whole list. Points are kept apart by establishment id, so those of a
// removed establishment stay stored but the point routes answer 404 for them.
void SandboxCompany::setEstablishments(const QString& tenantId, const QJsonArray& establishments) {
  establishments_.insert(tenantId, establishments);
}

// Stores the points as given, without the checks of `validate`. The routes reach them only if the
// establishment is also in the tenant's list.
void SandboxCompany::setEmissionPoints(const QString& establishmentId, const QJsonArray& points) {
  points_.insert(establishmentId, points);
}

// Searches the points of every establishment whatever the tenant, and returns a copy, so changing
// the result does not change the stored point.
std::optional<QJsonObject> SandboxCompany::emissionPoint(const QString& pointId) const {
  for (const QJsonArray& points : points_) {
    for (const QJsonValue& point : points) {
      if (point.toObject().value(QStringLiteral("id")).toString() == pointId) return point.toObject();
    }
  }
  return std::nullopt;
}

void SandboxCompany::setCapabilityProfile(const QString& tenantId, const QJsonObject& profile) {
  profiles_.insert(tenantId, profile);
}

// The key is the method, a space and the path actually requested, such as "PUT
// /emission-points/ep-0001", not the route pattern. Several replies for one key queue up and are
// used in the order they were added.
void SandboxCompany::replyOnce(const QString& methodAndPath, SandboxResponse reply) {
  canned_[methodAndPath].append(std::move(reply));
}

void SandboxCompany::serve(const QString& method, const QString& pattern, Handler handler) {
  server_.route(method, pattern, [this, handler](const SandboxRequest& request) {
    // Canned replies come before the token check, so a test can force an answer even without a
    // valid token. A used-up queue stays in the map as an empty list, hence the second test before
    // taking from it.
    if (auto canned = canned_.find(request.method + u' ' + request.path);
        canned != canned_.end() && !canned->isEmpty()) {
      return canned->takeFirst();
    }
    // Without auth on the server every request acts as the demo tenant; with auth the tenant comes
    // only from the verified token.
    QString tenantId = SandboxTaxpayers::kDemoTenantId;
    if (SandboxAuth* auth = SandboxAuth::of(server_)) {
      const auto claims = auth->verify(request.bearerToken());
      if (!claims) return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
      tenantId = claims->value(QStringLiteral("tenantId")).toString();
    }
    return (this->*handler)(request, tenantId);
  });
}

namespace {

// The requested slice of `items` in the server's page shape.
QJsonObject pageOf(const QJsonArray& items, int page, int size) {
  // Pages count from 0. With 23 items, page 1 and size 20 the loop copies items 20 to 22, and the
  // total is (23 + 19) / 20 = 2 pages, so "last" is true. An empty list has 0 pages, and its page
  // 0 is both first and last. The size must be at least 1 because it divides; `readPaging`
  // guarantees that.
  QJsonArray content;
  for (qsizetype i = qsizetype(page) * size; i < items.size() && i < qsizetype(page + 1) * size; ++i) {
    content.append(items.at(i));
  }
  const int totalPages = items.isEmpty() ? 0 : int((items.size() + size - 1) / size);
  return QJsonObject{{"content", content},
                     {"number", page},
                     {"size", size},
                     {"totalElements", int(items.size())},
                     {"totalPages", totalPages},
                     {"numberOfElements", int(content.size())},
                     {"first", page == 0},
                     {"last", page + 1 >= totalPages},
                     {"empty", content.isEmpty()}};
}

bool readPaging(const SandboxRequest& request, int* page, int* size) {
  // The flags start true because an absent parameter takes its default, page 0 or size 20, without
  // being parsed. A parameter that is present but empty or not a number turns its flag false.
  bool pageOk = true;
  bool sizeOk = true;
  *page = request.query.hasQueryItem("page") ? request.query.queryItemValue("page").toInt(&pageOk) : 0;
  *size = request.query.hasQueryItem("size") ? request.query.queryItemValue("size").toInt(&sizeOk) : 20;
  // Sizes from 1 to 200 are accepted. Larger ones are refused rather than lowered to the limit.
  return pageOk && sizeOk && *page >= 0 && *size >= 1 && *size <= 200;
}

SandboxResponse badPaging() {
  return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Parámetros de paginación inválidos."));
}

}  // namespace

// No value means no restriction, which is also the result when the server has no invoice routes.
// An empty list is different: it hides everything.
std::optional<QStringList> SandboxCompany::cashierPoints(const SandboxRequest& request) const {
  SandboxInvoices* invoices = SandboxInvoices::of(server_);
  return invoices ? invoices->cashierPoints(request) : std::nullopt;
}

SandboxResponse SandboxCompany::establishments(const SandboxRequest& request, const QString& tenantId) {
  int page = 0;
  int size = 20;
  if (!readPaging(request, &page, &size)) return badPaging();
  // An unknown tenant yields an empty array and so an empty 200 page, not an error.
  QJsonArray shown = establishments_.value(tenantId);
  // A cashier sees only the establishments that hold one of their points.
  if (const std::optional<QStringList> allowed = cashierPoints(request)) {
    QJsonArray mine;
    for (const QJsonValue& item : shown) {
      for (const QJsonValue& point : points_.value(item.toObject().value("id").toString())) {
        if (allowed->contains(point.toObject().value("id").toString())) {
          mine.append(item);
          // One matching point is enough; without the break an establishment with two of the
          // cashier's points would be listed twice.
          break;
        }
      }
    }
    shown = mine;
  }
  return ok(pageOf(shown, page, size));
}

// Acts as the ownership check of the point routes: another tenant's establishment looks the same
// as one that does not exist.
std::optional<QJsonObject> SandboxCompany::establishmentOf(const QString& tenantId,
                                                           const QString& establishmentId) const {
  for (const QJsonValue& item : establishments_.value(tenantId)) {
    if (item.toObject().value("id").toString() == establishmentId) return item.toObject();
  }
  return std::nullopt;
}

SandboxResponse SandboxCompany::listPoints(const SandboxRequest& request, const QString& tenantId) {
  int page = 0;
  int size = 20;
  if (!readPaging(request, &page, &size)) return badPaging();
  const QString id = request.params.value(0);
  if (!establishmentOf(tenantId, id)) {
    return error(404, QStringLiteral("ESTABLISHMENT_NOT_FOUND"), QStringLiteral("Establecimiento no encontrado."));
  }
  // Filtering comes before the page test, so the totals count only visible points and a cashier
  // with none here gets 204. With 2 points and size 20, page 0 answers 200 and page 1 answers 204,
  // since 20 >= 2.
  QJsonArray points = points_.value(id);
  // A cashier sees only the points assigned to them.
  if (const std::optional<QStringList> allowed = cashierPoints(request)) {
    QJsonArray mine;
    for (const QJsonValue& point : points) {
      if (allowed->contains(point.toObject().value("id").toString())) mine.append(point);
    }
    points = mine;
  }
  // As the real server does: nothing on the requested page is "no content".
  if (qsizetype(page) * size >= points.size()) return SandboxResponse{204, {}, "application/json"};
  return ok(pageOf(points, page, size));
}

// Collects the errors of all fields instead of stopping at the first. `exceptId` is the point
// being edited, so keeping its own code is no conflict; a create passes an empty id.
QJsonArray SandboxCompany::validate(const QJsonObject& body, const QString& exceptId) const {
  QJsonArray errors;
  const auto fail = [&errors](const QString& field, const QString& message) {
    errors.append(QJsonObject{{"field", field}, {"message", message}});
  };
  const QString code = body.value("code").toString();
  if (body.value("name").toString().trimmed().isEmpty()) fail("name", "El nombre es obligatorio.");
  if (!QRegularExpression(QStringLiteral("^\\d{3}$")).match(code).hasMatch()) {
    fail("code", "El código debe tener exactamente 3 dígitos.");
  } else {
    // Codes need to be unique only within one establishment: the seed uses "001" in both of the
    // first two. The search is skipped for a malformed code, which already has its error.
    for (const QJsonValue& item : points_.value(body.value("establishmentId").toString())) {
      const QJsonObject other = item.toObject();
      if (other.value("code").toString() == code && other.value("id").toString() != exceptId) {
        fail("code", QStringLiteral("Ya existe un punto de emisión con el código %1.").arg(code));
      }
    }
  }
  const QString status = body.value("status").toString();
  if (status != "ONLINE" && status != "OFFLINE") fail("status", "El estado debe ser ONLINE u OFFLINE.");
  // Values must be JSON strings: a missing key or a JSON number reads as an empty string here and
  // fails.
  for (const QString& key : kSequenceKeys) {
    if (!QRegularExpression(QStringLiteral("^\\d{1,9}$")).match(body.value(key).toString()).hasMatch()) {
      fail(key, "El secuencial debe tener entre 1 y 9 dígitos.");
    }
  }
  return errors;
}

SandboxResponse SandboxCompany::createPoint(const SandboxRequest& request, const QString& tenantId) {
  const QJsonObject body = request.json();
  // The establishment is checked before the fields, so an unknown one answers 404 even when the
  // rest of the body is invalid too.
  const auto establishment = establishmentOf(tenantId, body.value("establishmentId").toString());
  if (!establishment) {
    return error(404, QStringLiteral("ESTABLISHMENT_NOT_FOUND"), QStringLiteral("Establecimiento no encontrado."));
  }
  if (const QJsonArray errors = validate(body, QString()); !errors.isEmpty()) {
    return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Revisa los datos del punto de emisión."),
                 errors);
  }
  // The id counter moves only after validation, so a refused request uses up no id. The invoice
  // number 1 is just a filler that the loop below overwrites.
  QJsonObject created = point(QStringLiteral("ep-%1").arg(++nextPoint_, 4, 10, QLatin1Char('0')), *establishment,
                              body.value("code").toString(), body.value("name").toString(),
                              body.value("status").toString(), 1);
  // Sequences are stored as sent, without padding: "7" stays "7".
  for (const QString& key : kSequenceKeys) created.insert(key, body.value(key));
  // The subscript creates the list for an establishment that had no points yet, and the reference
  // makes the append change the stored array.
  QJsonArray& points = points_[establishment->value("id").toString()];
  points.append(created);
  return SandboxResponse::json(envelope(created, QStringLiteral("Punto de emisión creado")), 201);
}

// The point id comes from the path but the establishment from the body, and the point is looked up
// only there. A body naming another establishment therefore gets a 404 and cannot move the point.
SandboxResponse SandboxCompany::updatePoint(const SandboxRequest& request, const QString& tenantId) {
  const QString id = request.params.value(0);
  const QJsonObject body = request.json();
  const auto establishment = establishmentOf(tenantId, body.value("establishmentId").toString());
  if (!establishment) {
    return error(404, QStringLiteral("ESTABLISHMENT_NOT_FOUND"), QStringLiteral("Establecimiento no encontrado."));
  }
  QJsonArray& points = points_[establishment->value("id").toString()];
  for (qsizetype i = 0; i < points.size(); ++i) {
    QJsonObject current = points.at(i).toObject();
    if (current.value("id").toString() != id) continue;
    // Runs only once the point is found, so an unknown id answers 404 whatever the body holds.
    if (const QJsonArray errors = validate(body, id); !errors.isEmpty()) {
      return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Revisa los datos del punto de emisión."),
                   errors);
    }
    // Only the name, code, status and sequences are taken from the body; the id and the
    // establishment fields keep their stored values. `current` is a copy, so the change counts
    // only after `replace`.
    for (const QString& key : QStringList{"name", "code", "status"} + kSequenceKeys) current.insert(key, body.value(key));
    points.replace(i, current);
    return ok(current, QStringLiteral("Punto de emisión actualizado"));
  }
  return error(404, QStringLiteral("EMISSION_POINT_NOT_FOUND"), QStringLiteral("Punto de emisión no encontrado."));
}

SandboxResponse SandboxCompany::capabilities(const SandboxRequest&, const QString& tenantId) {
  // A tenant whose plan was never seeded or set answers 404, unlike the establishment list, which
  // would be empty.
  const auto profile = profiles_.constFind(tenantId);
  if (profile == profiles_.cend()) {
    return error(404, QStringLiteral("CAPABILITIES_NOT_FOUND"), QStringLiteral("No existe un plan para esta empresa."));
  }
  // The capability reply carries no "meta".
  return SandboxResponse::json(QJsonObject{{"success", true},
                                           {"code", "OK"},
                                           {"message", "OK"},
                                           {"data", *profile}});
}

// The pointer is not kept because the server owns the new object; use `SandboxCompany::of` to
// reach it afterwards.
void installCompanyRoutes(SandboxServer& server) { new SandboxCompany(server); }

}  // namespace tallora::sandbox
