/*
 * Keeps each company's users and emission point assignments in memory and answers the HTTP routes
 * that manage them. A request passes the owner check first, and its handler then works only on the
 * tenant taken from the token. User records here are the list the routes show, while sign-in
 * accounts live in SandboxSignin; the two are tied by the same user id, so creation and status
 * changes write to both. Assignments are stored by e-mail and passed on to the invoice routes by
 * user id. The sign-in object must exist before this one is built, or the demo users are not
 * seeded.
 */
#include "sandbox_api/user_routes.h"

#include "sandbox_api/company_routes.h"
#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_signin.h"
#include "sandbox_api/session_events.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace tallora::sandbox {
namespace {

// Roles that the creation route accepts. The seeded ADMIN is outside this list, because seeding
// writes its record directly.
const QStringList kCreatableRoles{QStringLiteral("OWNER"), QStringLiteral("ACCOUNTANT"), QStringLiteral("CASHIER")};
// States that the status route can set. PENDING_VERIFICATION can stand in a seeded record, but a
// request for it is refused.
const QStringList kStatuses{QStringLiteral("ACTIVE"), QStringLiteral("BLOCKED"), QStringLiteral("DISABLED")};

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Draws 16 letters from a to z, since bounded(26) gives 0 to 25. The seeding code keeps no copy of
// the result.
QString randomPassword() {
  QString password;
  for (int i = 0; i < 16; ++i) password += QChar(u'a' + QRandomGenerator::system()->bounded(26));
  return password;
}

// Brings the spellings of a role to one code before comparing: " role_propietario " is trimmed and
// raised to "ROLE_PROPIETARIO", loses its 5-character prefix and becomes "OWNER".
QString normalizedRole(const QString& role) {
  QString code = role.trimmed().toUpper();
  if (const qsizetype prefix = code.indexOf(QStringLiteral("ROLE_")); prefix >= 0) code.remove(prefix, 5);
  if (code == QLatin1String("PROPIETARIO")) return QStringLiteral("OWNER");
  return code;
}

// Builds the JSON that the list returns. Without a last sign-in the key is still present, holding
// null, until stampLastLogin fills it.
QJsonObject userRecord(const QString& id, const QString& email, const QString& firstName, const QString& lastName,
                       const QString& role, const QString& status, const QJsonValue& lastLogin = QJsonValue::Null) {
  return QJsonObject{{QStringLiteral("id"), id},         {QStringLiteral("email"), email},
                     {QStringLiteral("firstName"), firstName}, {QStringLiteral("lastName"), lastName},
                     {QStringLiteral("role"), role},     {QStringLiteral("status"), status},
                     {QStringLiteral("lastLogin"), lastLogin}};
}

// The users' routes refuse with one general message and the field's own.
SandboxResponse invalidUserData(const QString& field, const QString& message) {
  return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Datos inválidos"),
               QJsonArray{fieldError(field, message)});
}

}  // namespace

// Being a child of the server gives this object its lifetime and lets of() find it. Seeding runs
// here, once, so sign-in has to be installed earlier.
SandboxUsers::SandboxUsers(SandboxServer& server) : QObject(&server), server_(server), replies_(server) {
  serve(QStringLiteral("GET"), QStringLiteral("/users"), &SandboxUsers::listUsers);
  serve(QStringLiteral("POST"), QStringLiteral("/users"), &SandboxUsers::createUser);
  serve(QStringLiteral("PATCH"), QStringLiteral("/users/:id/status"), &SandboxUsers::changeStatus);
  serve(QStringLiteral("GET"), QStringLiteral("/emission-points/assignments"), &SandboxUsers::listAssignments);
  serve(QStringLiteral("PUT"), QStringLiteral("/emission-points/assignments"), &SandboxUsers::assign);
  serve(QStringLiteral("DELETE"), QStringLiteral("/emission-points/assignments"), &SandboxUsers::unassign);
  addDemoCompanyStaff();
}

// Finds the instance by type among the server's direct children; the result is null when the user
// routes were not installed.
SandboxUsers* SandboxUsers::of(SandboxServer& server) {
  return server.findChild<SandboxUsers*>(QString(), Qt::FindDirectChildrenOnly);
}

void SandboxUsers::addDemoCompanyStaff() {
  SandboxSignin* signin = SandboxSignin::of(server_);
  if (!signin) return;
  // Both owners already have sign-in accounts, so they only need a record in their company's list.
  for (const SandboxSignin::User* owner : {&signin->demoUser(), &signin->secondDemoAccount()}) {
    // The first word is the first name and all the rest the last name: "Ana María Pérez" gives
    // "Ana" and "María Pérez". A single word leaves the last name empty.
    const QString first = owner->fullName.section(u' ', 0, 0);
    const QString last = owner->fullName.section(u' ', 1);
    users_[owner->tenantId].append(userRecord(owner->userId, owner->email, first, last, owner->role,
                                              QStringLiteral("ACTIVE"), QStringLiteral("2026-01-12T14:30:00Z")));
  }
  const QString tenant = signin->demoUser().tenantId;
  const struct {
    const char* email;
    const char* first;
    const char* last;
    const char* role;
    const char* status;
  } staff[] = {{"carlos.contador@tallora.ec", "Carlos", "Villacís", "ACCOUNTANT", "ACTIVE"},
               {"lucia.caja@tallora.ec", "Lucía", "Zambrano", "CASHIER", "PENDING_VERIFICATION"},
               {"soporte@tallora.ec", "Soporte", "Tallora", "ADMIN", "ACTIVE"}};
  for (const auto& member : staff) {
    const QString id = newId();
    const QString email = QString::fromUtf8(member.email);
    const QString first = QString::fromUtf8(member.first);
    const QString last = QString::fromUtf8(member.last);
    // The account and the list record must share this id, because changeStatus uses the record's
    // id to reach the account. The status goes into the record only.
    signin->addUser({id, email, first + u' ' + last, QString::fromLatin1(member.role), tenant, randomPassword()});
    users_[tenant].append(
        userRecord(id, email, first, last, QString::fromLatin1(member.role), QString::fromLatin1(member.status)));
  }
}

// Adds the list record alone: no sign-in account is created, and neither the fields nor a repeated
// e-mail are checked.
void SandboxUsers::addUser(const QString& tenantId, const QJsonObject& user) { users_[tenantId].append(user); }

// An unknown company or user changes nothing. The time is converted to UTC, so 09:30 at -05:00 is
// stored as 14:30 with a final Z, like the seeded values.
void SandboxUsers::stampLastLogin(const QString& tenantId, const QString& userId, const QDateTime& when) {
  const auto found = users_.find(tenantId);
  if (found == users_.end()) return;
  for (QJsonObject& user : *found) {
    if (user.value(QStringLiteral("id")).toString() == userId) {
      user.insert(QStringLiteral("lastLogin"), when.toUTC().toString(Qt::ISODate));
    }
  }
}

// Returns a reference, with a shared empty list for an unknown company. Don't hold it across a
// change to users_, since inserting another company can move the stored lists.
const QList<QJsonObject>& SandboxUsers::users(const QString& tenantId) const {
  static const QList<QJsonObject> none;
  const auto found = users_.constFind(tenantId);
  return found == users_.cend() ? none : *found;
}

// Wraps a handler so that it runs only after the owner check. A missing or invalid token gets the
// same 403 as a user without the role.
void SandboxUsers::serve(const QString& method, const QString& pattern, Handler handler) {
  replies_.serve(method, pattern, [this, handler](const SandboxRequest& request) {
    const auto tenant = ownerTenant(request);
    if (!tenant) {
      return error(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Solo el propietario puede administrar usuarios."));
    }
    return (this->*handler)(request, *tenant);
  });
}

// The role comes from the current account, not from the token, so a role change counts at once.
// The token's tenant must also match the account's, or the call is refused.
std::optional<QString> SandboxUsers::ownerTenant(const SandboxRequest& request) const {
  SandboxAuth* auth = SandboxAuth::of(server_);
  SandboxSignin* signin = SandboxSignin::of(server_);
  if (!auth || !signin) return std::nullopt;
  const auto claims = auth->verify(request.bearerToken());
  if (!claims) return std::nullopt;
  const auto user = signin->userById(claims->value(QStringLiteral("sub")).toString());
  const QString tenant = claims->value(QStringLiteral("tenantId")).toString();
  if (!user || normalizedRole(user->role) != QLatin1String("OWNER") || user->tenantId != tenant) return std::nullopt;
  return tenant;
}

// Ignores letter case and the spaces around the searched address. Returns -1 when nobody matches;
// an index holds only until the list changes.
qsizetype SandboxUsers::userIndexByEmail(const QString& tenantId, const QString& email) const {
  const QList<QJsonObject>& records = users(tenantId);
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (records[i].value(QStringLiteral("email")).toString().compare(email.trimmed(), Qt::CaseInsensitive) == 0) {
      return i;
    }
  }
  return -1;
}

SandboxResponse SandboxUsers::listUsers(const SandboxRequest& request, const QString& tenantId) {
  int page = 0;
  int size = 0;
  if (const auto refused = readPaging(request, 20, &page, &size)) {
    return error(400, QStringLiteral("VALIDATION_ERROR"), *refused);
  }
  return ok(pageOf(users(tenantId), page, size));
}

// The checks run in order and the first failure decides the answer. Nothing is stored until all
// have passed, so a refusal leaves no half-made user.
SandboxResponse SandboxUsers::createUser(const SandboxRequest& request, const QString& tenantId) {
  const QJsonObject body = request.json();
  const QString email = bodyText(body, QStringLiteral("email"));
  const QString password = body.value(QStringLiteral("password")).toString();
  const QString firstName = bodyText(body, QStringLiteral("firstName"));
  const QString lastName = bodyText(body, QStringLiteral("lastName"));
  const QString role = bodyText(body, QStringLiteral("role"));
  static const QRegularExpression mailShape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
  if (!mailShape.match(email).hasMatch()) return invalidUserData(QStringLiteral("email"), QStringLiteral("El correo no es válido."));
  if (password.size() < 8) {
    return invalidUserData(QStringLiteral("password"), QStringLiteral("La contraseña debe tener al menos 8 caracteres."));
  }
  if (firstName.isEmpty() || lastName.isEmpty()) {
    // When both names are empty, only firstName is reported.
    return invalidUserData(firstName.isEmpty() ? QStringLiteral("firstName") : QStringLiteral("lastName"),
                   QStringLiteral("El nombre y el apellido son obligatorios."));
  }
  if (!kCreatableRoles.contains(role)) return invalidUserData(QStringLiteral("role"), QStringLiteral("El rol no es válido."));
  SandboxSignin* signin = SandboxSignin::of(server_);
  // Both stores are searched: a record added through addUser may have no account, and the account
  // lookup is not limited to this company.
  if (userIndexByEmail(tenantId, email) >= 0 || (signin && signin->userByEmail(email))) {
    return error(409, QStringLiteral("USER_ALREADY_EXISTS"), QStringLiteral("Ya existe un usuario con ese correo."));
  }
  const QString id = newId();
  const QJsonObject record = userRecord(id, email, firstName, lastName, role, QStringLiteral("ACTIVE"));
  users_[tenantId].append(record);
  if (signin) signin->addUser({id, email, firstName + u' ' + lastName, role, tenantId, password});
  return SandboxResponse::json(envelope(record, QStringLiteral("Usuario creado")), 201);
}

SandboxResponse SandboxUsers::changeStatus(const SandboxRequest& request, const QString& tenantId) {
  // Binds to the stored list, not a copy, so the edits below persist. A company without users gets
  // an empty list, and the request ends in the 404.
  QList<QJsonObject>& records = users_[tenantId];
  const qsizetype index = indexById(records, request.params.value(0));
  if (index < 0) return error(404, QStringLiteral("USER_NOT_FOUND"), QStringLiteral("Usuario no encontrado."));
  const QJsonObject body = request.json();
  const QString status = bodyText(body, QStringLiteral("status"));
  if (!kStatuses.contains(status)) return invalidUserData(QStringLiteral("status"), QStringLiteral("El estado no es válido."));
  records[index].insert(QStringLiteral("status"), status);
  records[index].insert(QStringLiteral("statusReason"), bodyText(body, QStringLiteral("reason")));
  const QString userId = records[index].value(QStringLiteral("id")).toString();
  if (SandboxSignin* signin = SandboxSignin::of(server_)) {
    // The new status must reach the account before accountRefusal is asked, because that answer
    // decides whether sessions are ended.
    signin->setStatus(userId, status);
    // The user's open sessions end now: their tokens are refused from the
    // next request on, and the app still listening is told at once.
    if (const auto refusal = signin->accountRefusal(userId); refusal && SessionEvents::of(server_)) {
      // The text sent to the app is the message of the sign-in refusal, not the "reason" of the
      // request. It is pushed before finish so that it goes out while the session's events are
      // still open.
      const QString reason = QJsonDocument::fromJson(refusal->body).object().value(QStringLiteral("message")).toString();
      SessionEvents::of(server_)->pushStatusChanged(userId, status, reason);
      SessionEvents::of(server_)->finish(userId);
    }
  }
  return ok(records[index], QStringLiteral("Estado actualizado"));
}

SandboxResponse SandboxUsers::listAssignments(const SandboxRequest&, const QString& tenantId) {
  QJsonArray rows;
  for (const QJsonObject& assignment : assignments_.value(tenantId)) rows.append(assignment);
  return ok(rows);
}

// Creates or moves an assignment. User, identification and point are all checked before the stored
// list is touched.
SandboxResponse SandboxUsers::assign(const SandboxRequest& request, const QString& tenantId) {
  const QJsonObject body = request.json();
  const QString email = bodyText(body, QStringLiteral("email"));
  const qsizetype userIndex = userIndexByEmail(tenantId, email);
  if (userIndex < 0) return error(404, QStringLiteral("USER_NOT_FOUND"), QStringLiteral("Usuario no encontrado."));
  const QString identification = bodyText(body, QStringLiteral("identification"));
  // Accepts exactly 10 or exactly 13 digits; 11 or 12 are refused.
  static const QRegularExpression idShape(QStringLiteral("^(\\d{10}|\\d{13})$"));
  if (!idShape.match(identification).hasMatch()) {
    return invalidUserData(QStringLiteral("identification"), QStringLiteral("La identificación debe tener 10 o 13 dígitos."));
  }
  const QString pointId = bodyText(body, QStringLiteral("emissionPointId"));
  SandboxCompany* company = SandboxCompany::of(server_);
  const auto point = company ? company->emissionPoint(pointId) : std::nullopt;
  if (!point) {
    return error(404, QStringLiteral("EMISSION_POINT_NOT_FOUND"), QStringLiteral("Punto de emisión no encontrado."));
  }
  // Uses the address as spelled in the user's record, whatever case the request used.
  const QString userEmail = users(tenantId).at(userIndex).value(QStringLiteral("email")).toString();
  // The codes are copied from the point now, so a later change to the point does not alter this
  // row.
  const QJsonObject assignment{{QStringLiteral("email"), userEmail},
                               {QStringLiteral("identification"), identification},
                               {QStringLiteral("emissionPointId"), pointId},
                               {QStringLiteral("emissionPointCode"), point->value(QStringLiteral("code"))},
                               {QStringLiteral("establishmentId"), point->value(QStringLiteral("establishmentId"))},
                               {QStringLiteral("establishmentCode"), point->value(QStringLiteral("establishmentCode"))}};
  QList<QJsonObject>& list = assignments_[tenantId];
  // Removing the old row first keeps one assignment per user; a moved user ends up last in the
  // list.
  list.removeIf([&](const QJsonObject& row) {
    return row.value(QStringLiteral("email")).toString().compare(userEmail, Qt::CaseInsensitive) == 0;
  });
  list.append(assignment);
  publishPoints(tenantId, userEmail, {pointId});
  return ok(assignment, QStringLiteral("Asignación guardada"));
}

SandboxResponse SandboxUsers::unassign(const SandboxRequest& request, const QString& tenantId) {
  const QString email = request.query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded).trimmed();
  const qsizetype removed = assignments_[tenantId].removeIf([&](const QJsonObject& row) {
    return row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0;
  });
  if (removed == 0) return error(404, QStringLiteral("ASSIGNMENT_NOT_FOUND"), QStringLiteral("El usuario no tiene asignación."));
  // The empty list tells the invoice routes that the user has no point left.
  publishPoints(tenantId, email, {});
  return ok(QJsonValue::Null, QStringLiteral("Asignación retirada"));
}

// Turns the e-mail into the user id that the invoice routes expect. If the user is no longer
// listed or those routes are absent, it does nothing and the assignment change stands. They are
// looked up on each call, so they may be installed after this object.
void SandboxUsers::publishPoints(const QString& tenantId, const QString& email, const QStringList& pointIds) {
  const qsizetype index = userIndexByEmail(tenantId, email);
  SandboxInvoices* invoices = SandboxInvoices::of(server_);
  if (index < 0 || !invoices) return;
  invoices->assignEmissionPoints(users(tenantId).at(index).value(QStringLiteral("id")).toString(), pointIds);
}

// The server deletes the object as its QObject parent, so the pointer is not kept.
void installUserRoutes(SandboxServer& server) { new SandboxUsers(server); }

}  // namespace tallora::sandbox
