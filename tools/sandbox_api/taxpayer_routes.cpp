/*
 * Serves the taxpayer routes from records kept in memory and announces changes to them over STOMP.
 * Requests pass through the wrapper made by `serve`, which may substitute a canned reply or keep
 * the reply back, and otherwise runs the handler. Handlers that change a company get its record
 * from `companyOf`, edit it in place and hand it to `publishChange`, which sends the event through
 * the server's StompEndpoint. Records wait in `unsynced_` until `sync` moves them to `taxpayers_`,
 * where the other handlers look. The auth and STOMP objects are looked up when needed, so they may
 * be installed after this one.
 */
#include "sandbox_api/taxpayer_routes.h"

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/stomp_endpoint.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslKey>
#include <QRegularExpression>
#include <QTimer>

namespace tallora::sandbox {
namespace {

// Builds a record with neither signature nor logo, hence `configurate` true. `isCompany` decides
// three fields together: `taxpayerType`, `mandatoryAccounting` (SI or NO) and `regime` (GENERAL or
// RIMPE).
QJsonObject company(const QString& id, const QString& ruc, const QString& email, const QString& socialReason,
                    const QString& tradeName, const QString& address, bool isCompany) {
  return QJsonObject{
      {QStringLiteral("id"), id},
      {QStringLiteral("ruc"), ruc},
      {QStringLiteral("email"), email},
      {QStringLiteral("environment"), QStringLiteral("TEST")},
      {QStringLiteral("typeInssue"), QStringLiteral("NORMAL")},
      {QStringLiteral("socialReason"), socialReason},
      {QStringLiteral("tradeName"), tradeName},
      {QStringLiteral("matrixAddress"), address},
      {QStringLiteral("specialTaxpayer"), QStringLiteral("NO")},
      {QStringLiteral("mandatoryAccounting"), isCompany ? QStringLiteral("SI") : QStringLiteral("NO")},
      {QStringLiteral("retentionAgent"), QStringLiteral("NO")},
      {QStringLiteral("taxpayerType"), isCompany},
      {QStringLiteral("regime"), isCompany ? QStringLiteral("GENERAL") : QStringLiteral("RIMPE")},
      {QStringLiteral("hasSignature"), false},
      {QStringLiteral("remainingDocs"), 500},
      {QStringLiteral("documentLimit"), 500},
      {QStringLiteral("planCode"), QStringLiteral("PYME")},
      {QStringLiteral("unlimitedDocuments"), false},
      {QStringLiteral("configurate"), true},
      {QStringLiteral("hasLogo"), false},
      {QStringLiteral("logoUrl"), QJsonValue::Null},
  };
}

// `configurate` is true while something is still to be set up: a signature without a logo gives
// true, both give false. Call it after changing either flag and before publishing, so that the
// event carries the new value.
void recomputeConfigurate(QJsonObject& record) {
  const bool complete =
      record.value(QStringLiteral("hasSignature")).toBool() && record.value(QStringLiteral("hasLogo")).toBool();
  record.insert(QStringLiteral("configurate"), !complete);
}

}  // namespace

// Registers the routes and seeds three companies: one still to be set up, one complete, and one
// that exists for `sync` alone.
SandboxTaxpayers::SandboxTaxpayers(SandboxServer& server)
    : QObject(&server),
      server_(server),
      notFound_(error(404, QStringLiteral("TAXPAYER_NOT_FOUND"), QStringLiteral("Contribuyente no encontrado"))) {
  serve(QStringLiteral("GET"), QStringLiteral("/taxpayer/:tenantId"), &SandboxTaxpayers::read);
  serve(QStringLiteral("POST"), QStringLiteral("/taxpayer/sync"), &SandboxTaxpayers::sync);
  serve(QStringLiteral("PATCH"), QStringLiteral("/taxpayer/environment/switch"), &SandboxTaxpayers::switchEnvironment);
  serve(QStringLiteral("POST"), QStringLiteral("/taxpayer/signature"), &SandboxTaxpayers::uploadSignature);
  serve(QStringLiteral("POST"), QStringLiteral("/taxpayer/logo"), &SandboxTaxpayers::uploadLogo);
  serve(QStringLiteral("GET"), QStringLiteral("/taxpayer/logo/:ruc"), &SandboxTaxpayers::downloadLogo);
  taxpayers_.insert(kDemoTenantId, company(QStringLiteral("tp-demo-0001"), kDemoRuc, QStringLiteral("demo@tallora.ec"),
                                           QStringLiteral("COMERCIAL ANDINA DEMO S.A."), QStringLiteral("Andina Demo"),
                                           QStringLiteral("Av. Amazonas N34-120 y Av. Naciones Unidas, Quito"), true));
  QJsonObject second = company(QStringLiteral("tp-demo-0002"), kSecondDemoRuc, QStringLiteral("demo@tallora.ec"),
                               QStringLiteral("DISTRIBUIDORA SIERRA DEMO CIA. LTDA."), QStringLiteral("Sierra Demo"),
                               QStringLiteral("Av. Remigio Crespo 4-55, Cuenca"), true);
  // These are flags only: no image is stored for this company, so the logo route answers 204 for
  // it until one is uploaded.
  second.insert(QStringLiteral("hasSignature"), true);
  second.insert(QStringLiteral("hasLogo"), true);
  recomputeConfigurate(second);
  taxpayers_.insert(kSecondDemoTenantId, second);
  // Reading this company gives 404 until its own token has called `/taxpayer/sync`.
  unsynced_.insert(kUnsyncedTenantId,
                   company(QStringLiteral("tp-nuevo-0002"), kUnsyncedRuc, QStringLiteral("facturas@costa.ec"),
                           QStringLiteral("MORA PINTO LUCIA ESTEFANIA"), QString(),
                           QStringLiteral("Calle 9 de Octubre 415, Guayaquil"), false));
}

SandboxTaxpayers::~SandboxTaxpayers() = default;

// Finds the object because the constructor made it a direct child of `server`; null when none is
// installed.
SandboxTaxpayers* SandboxTaxpayers::of(SandboxServer& server) {
  return server.findChild<SandboxTaxpayers*>(QString(), Qt::FindDirectChildrenOnly);
}

QString SandboxTaxpayers::configTopic(const QString& ruc) {
  return QStringLiteral("/topic/taxpayer/") + ruc + QStringLiteral("/config");
}

// Gives a copy, so changes to it do not reach the stored record. A company waiting in `unsynced_`
// is not found.
std::optional<QJsonObject> SandboxTaxpayers::taxpayer(const QString& tenantId) const {
  const auto it = taxpayers_.constFind(tenantId);
  if (it == taxpayers_.cend()) return std::nullopt;
  return *it;
}

// An undefined value removes the key, while a JSON null is stored as null. Unknown companies are
// ignored. No event is published and `configurate` is not recomputed, so a test that sets
// `hasLogo` here has to set the rest itself.
void SandboxTaxpayers::setTaxpayerField(const QString& tenantId, const QString& key, const QJsonValue& value) {
  const auto it = taxpayers_.find(tenantId);
  if (it == taxpayers_.end()) return;
  if (value.isUndefined()) {
    it->remove(key);
  } else {
    it->insert(key, value);
  }
}

void SandboxTaxpayers::addUnsyncedTaxpayer(const QString& tenantId, const QJsonObject& record) {
  unsynced_.insert(tenantId, record);
}

// The key is the method, a space and the path as requested, not the route pattern: "POST
// /taxpayer/sync". Replies for one key are used up in the order they were added, one per request,
// and then the handler answers again.
void SandboxTaxpayers::replyOnce(const QString& methodAndPath, SandboxResponse reply) {
  canned_[methodAndPath].append(std::move(reply));
}

void SandboxTaxpayers::releaseHeldReplies() {
  // Cleared first, so requests that come in from now on are answered at once.
  held_.clear();
  // Takes the whole list out before writing, which leaves `heldReplies_` empty for later holds.
  for (HeldReply& held : std::exchange(heldReplies_, {})) {
    held.responder->write(held.reply.body, held.reply.contentType,
                          static_cast<QHttpServerResponder::StatusCode>(held.reply.status));
  }
}

// Returns how many subscriptions got the event, 0 when the server has no STOMP endpoint.
int SandboxTaxpayers::publishConfigEvent(const QString& ruc, const QJsonObject& event) {
  StompEndpoint* stomp = StompEndpoint::of(server_);
  if (!stomp) return 0;
  return stomp->publish(configTopic(ruc), QJsonDocument(event).toJson(QJsonDocument::Compact),
                        {{QStringLiteral("content-type"), QStringLiteral("application/json")}});
}

// Every route answers a canned reply first, and may keep its reply back.
void SandboxTaxpayers::serve(const QString& method, const QString& pattern, Handler handler) {
  server_.streamRoute(method, pattern, [this, handler](const SandboxRequest& request, QHttpServerResponder&& responder) {
    const QString key = request.method + u' ' + request.path;
    SandboxResponse reply;
    // A canned reply replaces the handler entirely: no token is checked, no record changes and no
    // event goes out. The list for a key stays in the map once used up, hence the check for empty.
    if (auto canned = canned_.find(key); canned != canned_.end() && !canned->isEmpty()) {
      reply = canned->takeFirst();
    } else {
      reply = (this->*handler)(request);
    }
    // The handler has already run at this point, so a held request has changed the record, and its
    // event goes out without waiting for the release.
    if (held_.contains(key)) {
      // Keeping the responder keeps the request open until `releaseHeldReplies` writes to it.
      heldReplies_.push_back(HeldReply{std::make_unique<QHttpServerResponder>(std::move(responder)), std::move(reply)});
      return;
    }
    server_.deliver(std::move(responder), reply);
  });
}

// Returns the refusal, or none when the request may go on. `claims` is filled for a verified token
// and left untouched on a server without sessions, which callers recognise by its being empty.
std::optional<SandboxResponse> SandboxTaxpayers::refuseUnauthorized(const SandboxRequest& request,
                                                                    QJsonObject* claims) const {
  SandboxAuth* auth = SandboxAuth::of(server_);
  if (!auth) return std::nullopt;  // a server without sessions serves everyone
  const auto verified = auth->verify(request.bearerToken());
  if (!verified) return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
  *claims = *verified;
  return std::nullopt;
}

// Returns the record to edit, or null with `refusal` set: 401 for a bad token, 404 for a company
// not in `taxpayers_`. The pointer leads into the container, so use it within the handler and do
// not insert into `taxpayers_` meanwhile.
QJsonObject* SandboxTaxpayers::companyOf(const SandboxRequest& request, std::optional<SandboxResponse>* refusal) {
  QJsonObject claims;
  // The assignment inside the condition is meant: it hands over the refusal and tests it in one
  // step.
  if ((*refusal = refuseUnauthorized(request, &claims))) return nullptr;
  const auto it = taxpayers_.find(claims.value(QStringLiteral("tenantId")).toString());
  if (it == taxpayers_.end()) {
    *refusal = notFound_;
    return nullptr;
  }
  return &*it;
}

SandboxResponse SandboxTaxpayers::read(const SandboxRequest& request) {
  QJsonObject claims;
  if (auto refusal = refuseUnauthorized(request, &claims)) return *refusal;
  const QString tenantId = request.params.value(0);
  // Comes before the lookup, so another company's id gets 403 whether or not it exists. Without
  // sessions the claims are empty and the id in the path is enough.
  if (!claims.isEmpty() && claims.value(QStringLiteral("tenantId")).toString() != tenantId) {
    return error(403, QStringLiteral("FORBIDDEN"), QStringLiteral("No tienes acceso a este contribuyente."));
  }
  const auto it = taxpayers_.constFind(tenantId);
  if (it == taxpayers_.cend()) return notFound_;
  return ok(*it);
}

// Can be repeated: the first call moves the waiting record, later ones find it in `taxpayers_` and
// answer ok without changing it. A company in neither place gets 404. No event is published.
SandboxResponse SandboxTaxpayers::sync(const SandboxRequest& request) {
  QJsonObject claims;
  if (auto refusal = refuseUnauthorized(request, &claims)) return *refusal;
  const QString tenantId = claims.value(QStringLiteral("tenantId")).toString();
  if (const auto pending = unsynced_.constFind(tenantId); pending != unsynced_.cend()) {
    // Copied before the erase, which invalidates `pending`.
    taxpayers_.insert(tenantId, *pending);
    unsynced_.erase(pending);
  } else if (!taxpayers_.contains(tenantId)) {
    return error(404, QStringLiteral("SRI_TAXPAYER_NOT_FOUND"),
                 QStringLiteral("El SRI no tiene registrado este contribuyente."));
  }
  return ok(QJsonValue::Null, QStringLiteral("Contribuyente sincronizado"));
}

SandboxResponse SandboxTaxpayers::switchEnvironment(const SandboxRequest& request) {
  std::optional<SandboxResponse> refusal;
  QJsonObject* record = companyOf(request, &refusal);
  if (!record) return *refusal;
  const QString current = record->value(QStringLiteral("environment")).toString().trimmed().toUpper();
  // Anything other than TEST, a missing value included, switches to TEST.
  const QString next = current == QStringLiteral("TEST") ? QStringLiteral("PRODUCTION") : QStringLiteral("TEST");
  // Answers as if the switch had worked, but leaves the record as it was and publishes nothing.
  if (ignoresEnvironmentSwitch_) return ok(next, QStringLiteral("Ambiente actualizado"));
  record->insert(QStringLiteral("environment"), next);
  publishChange(*record, QJsonObject{{QStringLiteral("environment"), next},
                                     {QStringLiteral("eventType"), QStringLiteral("ENVIRONMENT_CHANGED")}});
  return ok(next, QStringLiteral("Ambiente actualizado"));
}

SandboxResponse SandboxTaxpayers::uploadSignature(const SandboxRequest& request) {
  std::optional<SandboxResponse> refusal;
  QJsonObject* record = companyOf(request, &refusal);
  if (!record) return *refusal;
  const QList<FormPart> form = parseForm(request);
  const auto password = partNamed(form, QStringLiteral("signaturePassword"));
  const auto file = partNamed(form, QStringLiteral("file"));
  // Checked before the file, so a form lacking both is told about the password. Trimming serves
  // this test alone; the certificate is opened with the password as sent.
  if (!password || password->content.trimmed().isEmpty()) {
    return invalidField(QStringLiteral("signaturePassword"), QStringLiteral("La contraseña de la firma es obligatoria."));
  }
  // The part needs a file name, and the ending is compared in lower case, so "FIRMA.P12" passes.
  if (!file || !file->fileName || file->content.isEmpty() ||
      !file->fileName->toLower().endsWith(QStringLiteral(".p12"))) {
    return invalidField(QStringLiteral("file"), QStringLiteral("Adjunta un certificado .p12."));
  }
  // As the real server: a password that does not open the certificate is refused.
  QByteArray certificate = file->content;
  // `importPkcs12` reads from a device, so the bytes are wrapped in a buffer. The key and
  // certificate it extracts are dropped at the end; what remains of the upload is the
  // `hasSignature` flag.
  QBuffer device(&certificate);
  device.open(QIODevice::ReadOnly);
  QSslKey key;
  QSslCertificate owner;
  if (!QSslCertificate::importPkcs12(&device, &key, &owner, nullptr, password->content)) {
    return invalidField(QStringLiteral("signaturePassword"),
                   QStringLiteral("La contraseña no abre el certificado .p12 o el archivo no es una firma válida."));
  }
  record->insert(QStringLiteral("hasSignature"), true);
  recomputeConfigurate(*record);
  publishChange(*record, QJsonObject{{QStringLiteral("hasSignature"), true},
                                     {QStringLiteral("configurate"), record->value(QStringLiteral("configurate"))},
                                     {QStringLiteral("eventType"), QStringLiteral("SIGNATURE_UPDATED")}});
  return ok(QJsonValue::Null, QStringLiteral("Firma electrónica cargada"));
}

SandboxResponse SandboxTaxpayers::uploadLogo(const SandboxRequest& request) {
  std::optional<SandboxResponse> refusal;
  QJsonObject* record = companyOf(request, &refusal);
  if (!record) return *refusal;
  const auto file = partNamed(parseForm(request), QStringLiteral("file"));
  if (!file || !file->fileName || file->content.isEmpty()) {
    return invalidField(QStringLiteral("file"), QStringLiteral("Adjunta una imagen para el logo."));
  }
  const QString ruc = record->value(QStringLiteral("ruc")).toString();
  // Stored by ruc, as the download route asks for it; a new upload replaces the old image.
  logos_.insert(ruc, file->content);
  // The address stays the same when the image is replaced, so the event is what tells a client to
  // load it again.
  const QString logoUrl = QStringLiteral("/taxpayer/logo/") + ruc;
  record->insert(QStringLiteral("hasLogo"), true);
  record->insert(QStringLiteral("logoUrl"), logoUrl);
  recomputeConfigurate(*record);
  publishChange(*record, QJsonObject{{QStringLiteral("hasLogo"), true},
                                     {QStringLiteral("logoUrl"), logoUrl},
                                     {QStringLiteral("configurate"), record->value(QStringLiteral("configurate"))},
                                     {QStringLiteral("eventType"), QStringLiteral("LOGO_UPDATED")}});
  return ok(QJsonValue::Null, QStringLiteral("Logo cargado"));
}

// Takes one document off the company's allowance: 500 becomes 499 and is announced, while 0 stays
// 0 without an event.
void SandboxTaxpayers::countAuthorisedDocument(const QString& tenantId) {
  const auto it = taxpayers_.find(tenantId);
  if (it == taxpayers_.end() || it->value(QStringLiteral("unlimitedDocuments")).toBool()) return;
  // A missing or non-numeric count reads as -1 and so falls under "no limit" below.
  const int remaining = it->value(QStringLiteral("remainingDocs")).toInt(-1);
  if (remaining <= 0) return;  // none left, or a negative count: no limit
  it->insert(QStringLiteral("remainingDocs"), remaining - 1);
  publishChange(*it, QJsonObject{{QStringLiteral("remainingDocs"), remaining - 1},
                                 {QStringLiteral("eventType"), QStringLiteral("DOCUMENTS_UPDATED")}});
}

// Gives "2" for PRODUCTION or PROD in any case, and "1" for the rest, an unknown company included.
QString SandboxTaxpayers::documentEnvironment(const QString& tenantId) const {
  const QString environment =
      taxpayers_.value(tenantId).value(QStringLiteral("environment")).toString().trimmed().toUpper();
  return environment == QLatin1String("PRODUCTION") || environment == QLatin1String("PROD") ? QStringLiteral("2")
                                                                                             : QStringLiteral("1");
}

SandboxResponse SandboxTaxpayers::downloadLogo(const SandboxRequest& request) {
  QJsonObject claims;
  if (auto refusal = refuseUnauthorized(request, &claims)) return *refusal;
  const auto logo = logos_.constFind(request.params.value(0));
  // A missing logo is an empty 204, not an error.
  if (logo == logos_.cend()) return SandboxResponse{204, {}, "image/png"};
  return SandboxResponse{200, *logo, "image/png"};
}

// `record` supplies the ruc, which is added to the event and names the topic. Both are captured by
// value, because the reference may no longer be valid when the timer fires.
void SandboxTaxpayers::publishChange(const QJsonObject& record, QJsonObject event) {
  if (!publishesEvents_) return;
  const QString ruc = record.value(QStringLiteral("ruc")).toString();
  event.insert(QStringLiteral("ruc"), ruc);
  // As the real server does: the event follows the reply of the request that caused it.
  QTimer::singleShot(0, this, [this, ruc, event] { publishConfigEvent(ruc, event); });
}

// The object becomes a child of `server`, which deletes it.
void installTaxpayerRoutes(SandboxServer& server) { new SandboxTaxpayers(server); }

}  // namespace tallora::sandbox
