/*
 * Answers the customer and taxpayer-lookup routes of the sandbox from lists held in memory.
 * Installing builds one object that registers its handlers, then fills in the seed data. A
 * customer request is resolved to the caller's tenant, checked against the records that tenant may
 * see, validated if it carries a body, and only then changes the shared list. Customer failures go
 * through one refusal helper, so a single style setting decides whether they arrive as an error
 * status or inside a reply envelope. Taxpayer lookups only read the register and take no account
 * of tenant or style.
 */
#include "sandbox_api/customer_routes.h"

#include "features/customer/domain/entities/customer_identification_rule.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace tallora::sandbox {
namespace {

// The number fills both the first and the last group, zero-padded to 7 and 12 digits: 1 gives
// e0000001-0000-4000-8000-000000000001. Two customers given the same number would therefore share
// an id.
QString customerId(int number) {
  return QStringLiteral("e%1-0000-4000-8000-%2").arg(number, 7, 10, QLatin1Char('0')).arg(number, 12, 10, QLatin1Char('0'));
}

// Builds a complete record for both seeding and createCustomer(). The two update fields start as
// null and stay so until updateCustomer() fills them in.
QJsonObject customer(int number, const QString& name, const QString& typeId, const QString& identification,
                     const QString& address, const QString& email, const QString& phone) {
  // The date follows from the number alone, so seeded data is the same on each run: number 1 is
  // created on 2026-01-06 at 09:00 UTC, number 2 a day later.
  const QDateTime created = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC).addDays(number);
  return QJsonObject{{QStringLiteral("id"), customerId(number)},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("typeId"), typeId},
                     {QStringLiteral("identification"), identification},
                     {QStringLiteral("address"), address},
                     {QStringLiteral("email"), email},
                     {QStringLiteral("phone"), phone},
                     {QStringLiteral("createdAt"), created.toString(Qt::ISODate)},
                     {QStringLiteral("createdBy"), QStringLiteral("demo@tallora.ec")},
                     {QStringLiteral("updatedAt"), QJsonValue::Null},
                     {QStringLiteral("updatedBy"), QJsonValue::Null}};
}

// The trade name is a QJsonValue rather than a string so that a row can carry an explicit null.
QJsonObject establishment(const QJsonValue& tradeName, const QString& type, const QString& address,
                          const QString& status, const QString& number, const QString& main) {
  return QJsonObject{{QStringLiteral("nombreFantasiaComercial"), tradeName},
                     {QStringLiteral("tipoEstablecimiento"), type},
                     {QStringLiteral("direccionCompleta"), address},
                     {QStringLiteral("estado"), status},
                     {QStringLiteral("numeroEstablecimiento"), number},
                     {QStringLiteral("matriz"), main}};
}

// Only the number, name, type and representatives differ between register entries; the remaining
// fields are fixed for all of them.
QJsonObject taxpayer(const QString& ruc, const QString& name, const QString& type, const QJsonArray& representatives) {
  return QJsonObject{{QStringLiteral("numeroRuc"), ruc},
                     {QStringLiteral("razonSocial"), name},
                     {QStringLiteral("tipoContribuyente"), type},
                     {QStringLiteral("estadoContribuyenteRuc"), QStringLiteral("ACTIVO")},
                     {QStringLiteral("actividadEconomicaPrincipal"), QStringLiteral("VENTA AL POR MENOR DE ALIMENTOS")},
                     {QStringLiteral("regimen"), QStringLiteral("GENERAL")},
                     {QStringLiteral("categoria"), QJsonValue::Null},
                     {QStringLiteral("obligadoLlevarContabilidad"), QStringLiteral("SI")},
                     {QStringLiteral("agenteRetencion"), QStringLiteral("NO")},
                     {QStringLiteral("contribuyenteEspecial"), QStringLiteral("NO")},
                     {QStringLiteral("representantesLegales"), representatives}};
}

}  // namespace

// The server becomes the QObject parent, which ties this object's lifetime to it and lets of()
// find it. The handlers registered here capture this object, so it must not be deleted while the
// server can still dispatch to them.
SandboxCustomers::SandboxCustomers(SandboxServer& server) : QObject(&server), RouteReplyHooks(server), server_(server) {
  serve(QStringLiteral("GET"), QStringLiteral("/customers"), &SandboxCustomers::listCustomers);
  serve(QStringLiteral("GET"), QStringLiteral("/customers/:id"), &SandboxCustomers::readCustomer);
  serve(QStringLiteral("POST"), QStringLiteral("/customers"), &SandboxCustomers::createCustomer);
  serve(QStringLiteral("PUT"), QStringLiteral("/customers/:id"), &SandboxCustomers::updateCustomer);
  serve(QStringLiteral("DELETE"), QStringLiteral("/customers/:id"), &SandboxCustomers::deleteCustomer);
  serve(QStringLiteral("POST"), QStringLiteral("/sri/consulta/contribuyente/:ruc"), &SandboxCustomers::lookupTaxpayer);
  seed();
}

SandboxCustomers::~SandboxCustomers() = default;

// Searches by type among the server's direct children, so the result is null until
// installCustomerRoutes() has run for that server.
SandboxCustomers* SandboxCustomers::of(SandboxServer& server) {
  return server.findChild<SandboxCustomers*>(QString(), Qt::FindDirectChildrenOnly);
}

// The final consumer has to go in first: createCustomer() inserts at index 1 on the understanding
// that index 0 is taken by that record.
void SandboxCustomers::seed() {
  customers_ << customer(1, QStringLiteral("Consumidor Final"), QStringLiteral("07"), QStringLiteral("9999999999999"),
                         QStringLiteral("Ecuador"), QStringLiteral("consumidor@tallora.ec"), QStringLiteral("0000000000"));
  const QList<const char*> first{"María", "José", "Lucía", "Carlos", "Ana", "Diego", "Gabriela", "Andrés"};
  const QList<const char*> last{"Paredes", "Cedeño", "Zambrano", "Villacís", "Andrade", "Mora", "Salazar"};
  // n is the customer number, and 1 already belongs to the final consumer. The zero-based i picks
  // the names.
  for (int n = 2; n <= kSeededCustomers; ++n) {
    const int i = n - 2;
    // The first name changes with each row and the surname after every eight: n = 10 gives i = 8,
    // hence first[0] with last[1]. The pairs start again after 56 rows, so names may repeat. The
    // lists hold UTF-8 bytes, which is why they are converted with fromUtf8().
    const QString name = n % 9 == 0 ? QStringLiteral("Distribuidora %1 Cía. Ltda.").arg(QString::fromUtf8(last[i % 7]))
                                    : QString::fromUtf8(first[i % 8]) + u' ' + QString::fromUtf8(last[(i / 8) % 7]);
    QString typeId = QStringLiteral("05");
    // The remainder is taken before the addition, which keeps the sum between 10000000 and
    // 18999999 and so always 8 digits. For n = 2 it is 10000000 + 15838, giving 1710015838.
    QString identification = QStringLiteral("17%1").arg(10000000 + n * 7919 % 9000000, 8, 10, QLatin1Char('0'));
    // The first matching test wins: n = 99 divides by both 9 and 11 and gets type 04, n = 143
    // divides by 11 and 13 and gets 06. The test on 9 must stay the same as the one that picks the
    // name, or business names and types would no longer match.
    if (n % 9 == 0) {
      typeId = QStringLiteral("04");
      identification = QStringLiteral("179%1001").arg(1000000 + n * 131, 7, 10, QLatin1Char('0'));
    } else if (n % 11 == 0) {
      typeId = QStringLiteral("06");
      identification = QStringLiteral("P%1").arg(4000000 + n * 17);
    } else if (n % 13 == 0) {
      typeId = QStringLiteral("08");
      identification = QStringLiteral("EXT-%1").arg(n * 101);
    }
    // Only plain a to z survive, so accented letters are dropped, not replaced. Names can repeat,
    // and it is the number appended below that keeps the addresses distinct.
    const QString mail = name.toLower().remove(QRegularExpression(QStringLiteral("[^a-z]")));
    customers_ << customer(n, name, typeId, identification,
                           QStringLiteral("Av. Amazonas N%1-%2, Quito").arg(20 + n).arg(n * 3),
                           mail.left(14) + QStringLiteral("%1@correo.ec").arg(n), QStringLiteral("09%1").arg(80000000 + n * 1373));
  }

  // Two rows are marked as head office, and the closed one comes before the open one, so a reader
  // that takes the first such row gets the closed place. The open one's address has spaces at both
  // ends, which lookupTaxpayer() returns unchanged.
  register_.insert(kCompanyRuc,
                   QJsonObject{{QStringLiteral("contribuyente"),
                                taxpayer(kCompanyRuc, QStringLiteral("COMERCIAL ANDINA S.A."), QStringLiteral("SOCIEDAD"),
                                         QJsonArray{QJsonObject{{QStringLiteral("identificacion"), QStringLiteral("1712345678")},
                                                                {QStringLiteral("nombre"), QStringLiteral("PAREDES MORA LUIS ALBERTO")}},
                                                    QJsonObject{{QStringLiteral("identificacion"), QStringLiteral("1709876543")},
                                                                {QStringLiteral("nombre"), QStringLiteral("SALAZAR VERA ANA MARIA")}}})},
                               {QStringLiteral("establecimientos"),
                                QJsonArray{establishment(QStringLiteral("ANDINA NORTE"), QStringLiteral("SUC"),
                                                         QStringLiteral("Av. Eloy Alfaro y Portugal, Quito"),
                                                         QStringLiteral("ABIERTO"), QStringLiteral("002"), QStringLiteral("NO")),
                                           establishment(QJsonValue::Null, QStringLiteral("MAT"),
                                                         QStringLiteral("Calle Vieja 1-10, Quito"), QStringLiteral("CERRADO"),
                                                         QStringLiteral("001"), QStringLiteral("SI")),
                                           establishment(QStringLiteral("COMERCIAL ANDINA"), QStringLiteral("MAT"),
                                                         QStringLiteral("  Av. República de El Salvador N34-183, Quito  "),
                                                         QStringLiteral("ABIERTO"), QStringLiteral("003"), QStringLiteral("SI"))}}});
  // The taxpayer type and the head office flag are in lower case with spaces around them, so a
  // client comparing them exactly with the spelling of the other entries finds no match.
  register_.insert(kPersonRuc,
                   QJsonObject{{QStringLiteral("contribuyente"),
                                taxpayer(kPersonRuc, QStringLiteral("CEDEÑO ZAMBRANO MARIA JOSE"),
                                         QStringLiteral(" persona natural "), QJsonArray())},
                               {QStringLiteral("establecimientos"),
                                QJsonArray{establishment(QJsonValue::Null, QStringLiteral("MAT"),
                                                         QStringLiteral("Cdla. Kennedy Norte Mz. 4, Guayaquil"),
                                                         QStringLiteral("ABIERTO"), QStringLiteral("001"), QStringLiteral(" si "))}}});
  // The only establishment is a branch, so a search for a head office in this entry comes up
  // empty.
  register_.insert(kNoHeadOfficeRuc,
                   QJsonObject{{QStringLiteral("contribuyente"),
                                taxpayer(kNoHeadOfficeRuc, QStringLiteral("VILLACIS ANDRADE DIEGO"),
                                         QStringLiteral("PERSONA NATURAL"), QJsonArray())},
                               {QStringLiteral("establecimientos"),
                                QJsonArray{establishment(QJsonValue::Null, QStringLiteral("SUC"),
                                                         QStringLiteral("Av. 10 de Agosto, Quito"), QStringLiteral("ABIERTO"),
                                                         QStringLiteral("002"), QStringLiteral("NO"))}}});
}

// Puts the whole envelope one level down under "body", the shape that list, read, create and
// update replies share.
SandboxResponse SandboxCustomers::wrapped(const QJsonObject& envelope, int status) {
  return SandboxResponse::json(QJsonObject{{QStringLiteral("body"), envelope}}, status);
}

// Makes a page of any length by cycling through the stored customers of all tenants. It needs at
// least one stored customer when rows is above zero, because the index is a remainder by their
// count.
SandboxResponse SandboxCustomers::oversizeCustomerPage(int rows) const {
  QList<QJsonObject> bulk;
  bulk.reserve(rows);
  for (int i = 0; i < rows; ++i) {
    QJsonObject row = customers_.at(i % customers_.size());
    // Each copy gets its own id, since repeated records would otherwise share one. These ids are
    // not stored, so reading one back gives a 404.
    row.insert(QStringLiteral("id"), QStringLiteral("bulk-%1").arg(i));
    bulk.append(row);
  }
  // The page size is kept at 1 or more even when no rows are asked for.
  return wrapped(envelope(pageOf(bulk, 0, std::max(rows, 1)), QStringLiteral("Clientes obtenidos")));
}

// The status counts only in the errorStatus style. In the other style it is dropped, and the
// client must tell the failure from the envelope's false flag, code and errors. The wrap argument
// matters only there, and has to match the shape of the route's successful reply.
SandboxResponse SandboxCustomers::refusal(int status, const QString& code, const QString& message,
                                          const QJsonArray& errors, bool wrap) const {
  if (style_ == RefusalStyle::errorStatus) return error(status, code, message, errors);
  QJsonObject body = envelope(QJsonValue::Null, message, false, code);
  body.insert(QStringLiteral("errors"), errors);
  return wrap ? wrapped(body) : SandboxResponse::json(body);
}

// The final consumer belongs to every tenant. A record without an owner entry, as all seeded ones
// are, counts as the seed tenant's; only created customers get an entry.
bool SandboxCustomers::belongsTo(const QJsonObject& customer, const QString& tenantId) const {
  const QString id = customer.value(QStringLiteral("id")).toString();
  return id == kFinalConsumerId || ownerById_.value(id, server_.seedTenant()) == tenantId;
}

// Keeps the stored order, so a tenant's list also starts with the final consumer followed by its
// newest customers.
QList<QJsonObject> SandboxCustomers::customersOf(const QString& tenantId) const {
  QList<QJsonObject> mine;
  for (const QJsonObject& record : customers_) {
    if (belongsTo(record, tenantId)) mine << record;
  }
  return mine;
}

// Only ever shortens the list, and cuts from the end, so the oldest seeded rows' neighbours at the
// tail go before created ones. A count of 0 removes the final consumer too, after which the next
// created customer takes index 0.
void SandboxCustomers::truncate(qsizetype count) {
  if (count < customers_.size()) customers_.resize(count);
}

// Turns a member function pointer into the plain callable that the reply hooks register, so the
// handlers can stay ordinary methods.
void SandboxCustomers::serve(const QString& method, const QString& pattern, Handler handler) {
  replies_.serve(method, pattern, [this, handler](const SandboxRequest& request) { return (this->*handler)(request); });
}

SandboxResponse SandboxCustomers::listCustomers(const SandboxRequest& request) {
  int page = 0;
  int size = 0;
  if (const auto invalid = readPaging(request, 25, &page, &size)) {
    return refusal(400, QStringLiteral("INVALID_PAGINATION"), *invalid);
  }
  const SearchMatch matches(searchText(request));
  QList<QJsonObject> rows;
  // Tenant and search filters both run before paging, so pages are cut from the matching rows only
  // and have no gaps.
  for (const QJsonObject& record : customersOf(callerTenant(server_, request))) {
    if (matches(record, {"name", "identification", "email"})) rows << record;
  }
  return wrapped(envelope(pageOf(rows, page, size), QStringLiteral("Clientes obtenidos")));
}

SandboxResponse SandboxCustomers::readCustomer(const SandboxRequest& request) {
  const qsizetype index = indexById(customers_, request.params.value(0));
  // The index is tested first because the ownership check reads the record. Another tenant's
  // customer gets the same 404 as an unknown id, so the reply does not reveal that it exists.
  if (index < 0 || !belongsTo(customers_[index], callerTenant(server_, request))) return refusal(404, QStringLiteral("CUSTOMER_NOT_FOUND"), QStringLiteral("Cliente no encontrado"));
  return wrapped(envelope(customers_[index], QStringLiteral("Cliente obtenido")));
}

// Returns the refusal to send, or nothing if the body may be stored. The checks run in stages: 400
// with all field errors together, then 422 for an identification that does not fit its type, then
// 409 for a duplicate. Create passes an empty exceptId; update passes the record's own id so that
// it may keep its identification.
std::optional<SandboxResponse> SandboxCustomers::refuseBody(const QJsonObject& body, const QString& exceptId,
                                                            const QString& tenantId) const {
  QJsonArray errors;
  for (const char* key : {"name", "address", "phone"}) {
    if (bodyText(body, QString::fromLatin1(key)).isEmpty()) {
      errors.append(fieldError(QString::fromLatin1(key), QStringLiteral("Este campo es obligatorio.")));
    }
  }
  static const QSet<QString> types{QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                   QStringLiteral("07"), QStringLiteral("08")};
  if (!types.contains(bodyText(body, QStringLiteral("typeId")))) {
    errors.append(fieldError(QStringLiteral("typeId"), QStringLiteral("El tipo de identificación no es válido.")));
  }
  const QString identification = bodyText(body, QStringLiteral("identification"));
  if (identification.isEmpty()) {
    errors.append(fieldError(QStringLiteral("identification"), QStringLiteral("La identificación es obligatoria.")));
  }
  const QString email = bodyText(body, QStringLiteral("email"));
  // An empty address fails here as well, having no @ sign, which is why email is not in the list
  // of required keys above.
  if (!email.contains(u'@') || email.endsWith(QStringLiteral(".test"))) {
    errors.append(fieldError(QStringLiteral("email"), QStringLiteral("El correo electrónico no es aceptado.")));
  }
  // Returning here means the steps below can count on a known type and a non-empty identification.
  if (!errors.isEmpty()) {
    return refusal(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Los datos del cliente no son válidos."),
                   errors);
  }
  // Well formed but not an identification of its type (a letter in a cédula):
  // the app's own rule, so nothing it would refuse is kept.
  if (const std::optional<QString> wrong =
          customerIdentificationError(bodyText(body, QStringLiteral("typeId")), identification)) {
    return refusal(422, QStringLiteral("VALIDATION_ERROR"), *wrong,
                   QJsonArray{fieldError(QStringLiteral("identification"), *wrong)});
  }
  // Identifications are unique per tenant, not across the sandbox, and are compared without regard
  // to type. The final consumer is in each tenant's list, so its number is taken for all of them.
  for (const QJsonObject& existing : customersOf(tenantId)) {
    if (existing.value(QStringLiteral("identification")).toString() == identification &&
        existing.value(QStringLiteral("id")).toString() != exceptId) {
      const QString message = QStringLiteral("Ya existe un cliente con esta identificación.");
      return refusal(409, QStringLiteral("CUSTOMER_ALREADY_EXISTS"), message,
                     QJsonArray{fieldError(QStringLiteral("identification"), message)});
    }
  }
  return std::nullopt;
}

SandboxResponse SandboxCustomers::createCustomer(const SandboxRequest& request) {
  const QJsonObject body = request.json();
  const QString tenant = callerTenant(server_, request);
  if (auto refused = refuseBody(body, QString(), tenant)) return *refused;
  // The number is drawn only once the body has passed, so a refused request uses none up. It must
  // stay clear of the seeded numbers, as the id is made from it.
  QJsonObject record = customer(nextId_++, bodyText(body, QStringLiteral("name")), bodyText(body, QStringLiteral("typeId")),
                                bodyText(body, QStringLiteral("identification")), bodyText(body, QStringLiteral("address")),
                                bodyText(body, QStringLiteral("email")), bodyText(body, QStringLiteral("phone")));
  // Replaces the date that customer() worked out from the number with the real time.
  record.insert(QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
  // Newest first after the final consumer, as the server lists them.
  customers_.insert(customers_.isEmpty() ? 0 : 1, record);
  // Without this entry belongsTo() would hand the new record to the seed tenant.
  ownerById_.insert(record.value(QStringLiteral("id")).toString(), tenant);
  return wrapped(envelope(record, QStringLiteral("Cliente creado")));
}

SandboxResponse SandboxCustomers::updateCustomer(const SandboxRequest& request) {
  const QString id = request.params.value(0);
  const qsizetype index = indexById(customers_, id);
  const QString tenant = callerTenant(server_, request);
  if (index < 0 || !belongsTo(customers_[index], tenant)) {
    return refusal(404, QStringLiteral("CUSTOMER_NOT_FOUND"), QStringLiteral("Cliente no encontrado"));
  }
  // The ownership test lets every tenant through for this shared record, so it needs its own
  // guard; a change by one tenant would show up for all.
  if (id == kFinalConsumerId) {
    return refusal(409, QStringLiteral("FINAL_CONSUMER_PROTECTED"), QStringLiteral("Consumidor Final no puede ser modificado."));
  }
  const QJsonObject body = request.json();
  if (auto refused = refuseBody(body, id, tenant)) return *refused;
  // The reference points into the list and is taken only after validation; nothing may add or
  // remove customers while it is in use. The id and creation fields are left as they were.
  QJsonObject& record = customers_[index];
  for (const char* key : {"name", "typeId", "identification", "address", "email", "phone"}) {
    record.insert(QString::fromLatin1(key), bodyText(body, QString::fromLatin1(key)));
  }
  record.insert(QStringLiteral("updatedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
  record.insert(QStringLiteral("updatedBy"), QStringLiteral("demo@tallora.ec"));
  return wrapped(envelope(record, QStringLiteral("Cliente actualizado")));
}

// Both refusals pass false for wrap, so in the envelope style they are not nested under "body" as
// the other customer routes' refusals are.
SandboxResponse SandboxCustomers::deleteCustomer(const SandboxRequest& request) {
  const QString id = request.params.value(0);
  const qsizetype index = indexById(customers_, id);
  if (index < 0 || !belongsTo(customers_[index], callerTenant(server_, request))) {
    return refusal(404, QStringLiteral("CUSTOMER_NOT_FOUND"), QStringLiteral("Cliente no encontrado"), {}, false);
  }
  if (id == kFinalConsumerId) {
    return refusal(409, QStringLiteral("FINAL_CONSUMER_PROTECTED"), QStringLiteral("Consumidor Final no puede ser eliminado."),
                   {}, false);
  }
  customers_.removeAt(index);
  return ok(QJsonValue::Null, QStringLiteral("Cliente eliminado"));
}

// Calls error() directly instead of refusal(), so the chosen refusal style has no effect on this
// route. A malformed number gives 400 and a well-formed but unregistered one 404.
SandboxResponse SandboxCustomers::lookupTaxpayer(const SandboxRequest& request) {
  const QString ruc = request.params.value(0);
  static const QRegularExpression digits(QStringLiteral("^[0-9]{13}$"));
  if (!digits.match(ruc).hasMatch()) {
    return error(400, QStringLiteral("INVALID_RUC"), QStringLiteral("El RUC debe contener 13 dígitos."));
  }
  if (!register_.contains(ruc)) {
    return error(404, QStringLiteral("TAXPAYER_NOT_FOUND"), QStringLiteral("El RUC no está registrado en el SRI."));
  }
  return ok(register_.value(ruc), QStringLiteral("Contribuyente encontrado"));
}

// The pointer is not kept because the server, as parent, owns and deletes the object. Call it once
// per server: a second call would add another object with its own data, while of() returns just
// one of them.
void installCustomerRoutes(SandboxServer& server) { new SandboxCustomers(server); }

}  // namespace tallora::sandbox
