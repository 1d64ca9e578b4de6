/*
 * Runs the two-step sign-in and the password routes against an in-memory list of users.
 * "/auth/login" checks the password and returns the user's id; "/auth/confirm-login" takes that id
 * with the one-time code and has SandboxAuth issue the session. Forgotten passwords go through
 * single-use tokens in `resetTokens_`, handed to the mailbox callback as a link. The handlers
 * share one SandboxSignin, a child of the server, whose account statuses also decide whether later
 * requests and refreshes are refused.
 */
#include "sandbox_api/sandbox_signin.h"

#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_server.h"
#include "sandbox_api/taxpayer_routes.h"
#include "sandbox_api/user_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

namespace tallora::sandbox {
namespace {

// The refusal text in `checkNewPassword` repeats this number, so change both together.
constexpr int kMinPasswordLength = 8;

// A random UUID in plain text form, used for user, session and device ids and for reset tokens.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Built as text, so leading zeros survive: "004217" keeps its six digits.
QString randomDigits(int count) {
  QString digits;
  for (int i = 0; i < count; ++i) digits += QChar(u'0' + QRandomGenerator::system()->bounded(10));
  return digits;
}

QString randomPassword() {
  // Leaves out characters that are easily confused when read: l, o, I, O, 0 and 1.
  static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
  QString password;
  for (int i = 0; i < 12; ++i) password += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
  return password;
}

// The shape that `error` expects for its "errors" list, with a single entry.
QJsonArray fieldErrors(const QString& field, const QString& message) {
  return QJsonArray{QJsonObject{{QStringLiteral("field"), field}, {QStringLiteral("message"), message}}};
}

// A JSON object body or none; every value read from it must be a text.
std::optional<QJsonObject> objectBody(const SandboxRequest& request) {
  // Malformed JSON and valid JSON that is not an object, such as "[1]", both give none. Handlers
  // read members with `toString()`, so a missing or non-text value becomes an empty string and
  // meets the ordinary checks.
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

SandboxResponse badBody() {
  return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("El cuerpo de la solicitud no es válido."));
}

// The refusal of an account that may not sign in, by its status.
std::optional<SandboxResponse> refusedStatus(const QString& status) {
  // Any other status, including the empty one of a user with no entry, lets the account through.
  if (status == QLatin1String("BLOCKED")) {
    return error(403, QStringLiteral("USER_BLOCKED"),
                 QStringLiteral("Tu cuenta está bloqueada. Comunícate con el propietario de la empresa."));
  }
  if (status == QLatin1String("DISABLED")) {
    return error(403, QStringLiteral("USER_DISABLED"),
                 QStringLiteral("Tu cuenta está deshabilitada. Comunícate con el propietario de la empresa."));
  }
  return std::nullopt;
}

// The new password's own rules, shared by reset and change.
std::optional<SandboxResponse> checkNewPassword(const QString& password, const QString& confirmation) {
  // Length comes first, so a password that is both short and mismatched is reported only under
  // "newPassword". "abc1234" has 7 characters and is refused; "abcd1234" has 8 and goes on to the
  // comparison.
  if (password.size() < kMinPasswordLength) {
    return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Datos inválidos"),
                 fieldErrors(QStringLiteral("newPassword"),
                            QStringLiteral("La contraseña debe tener al menos 8 caracteres.")));
  }
  if (password != confirmation) {
    return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Datos inválidos"),
                 fieldErrors(QStringLiteral("confirmPassword"), QStringLiteral("Las contraseñas no coinciden.")));
  }
  return std::nullopt;
}

}  // namespace

// The code is drawn once here and not for each login. The two demo owners must stay the first two
// entries, because `setDemoPassword` reaches them by index.
SandboxSignin::SandboxSignin(SandboxServer& server) : QObject(&server), otpCode_(randomDigits(6)) {
  users_.append(User{newId(), QStringLiteral("demo@tallora.ec"), QStringLiteral("Daniela Demo"),
                     QStringLiteral("OWNER"), QStringLiteral("5f1c2a3e-7b44-4d0e-9a51-1c9e8f0d2b6a"),
                     randomPassword()});
  // Shares the first user's password, so one password opens both demo companies.
  users_.append(User{newId(), QStringLiteral("demo.sierra@tallora.ec"), QStringLiteral("Daniela Demo"),
                     QStringLiteral("OWNER"), QStringLiteral("c37e9b12-5a8d-4f61-8e20-7d4b3a9c1f58"),
                     users_.first().password});
}

// Null until `installSigninRoutes` has run, which callers such as the account gate allow for.
SandboxSignin* SandboxSignin::of(SandboxServer& server) { return server.findChild<SandboxSignin*>(); }

// Indexes 0 and 1 are the constructor's users; `addUser` only appends, so they keep their places.
void SandboxSignin::setDemoPassword(const QString& password) {
  users_[0].password = password;
  users_[1].password = password;
}

// Percent-encoding keeps the token a single query value whatever characters it holds.
QString SandboxSignin::resetLink(const QString& token) {
  return QStringLiteral("tallora://reset-password?token=") + QString::fromUtf8(QUrl::toPercentEncoding(token));
}

// Duplicates are not looked for. Lookups return the first match, so a new user needs an id and an
// address that no earlier one has.
void SandboxSignin::addUser(const User& user) { users_.append(user); }

// Trims the address asked for but not the stored one, so users must be added without surrounding
// spaces. The result is a copy; changing it does not change the account.
std::optional<SandboxSignin::User> SandboxSignin::userByEmail(const QString& email) const {
  for (const User& user : users_) {
    if (user.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0) return user;
  }
  return std::nullopt;
}

std::optional<SandboxSignin::User> SandboxSignin::userById(const QString& userId) const {
  for (const User& user : users_) {
    if (user.userId == userId) return user;
  }
  return std::nullopt;
}

// The pointer goes into `users_` and may dangle after `addUser`, so use it within one request and
// do not keep it.
SandboxSignin::User* SandboxSignin::mutableUser(const QString& userId) {
  for (User& user : users_) {
    if (user.userId == userId) return &user;
  }
  return nullptr;
}

// Read afresh by the gate, the refresh route and both sign-in steps, so a status change takes
// effect on the user's next request, even with a token issued earlier.
std::optional<SandboxResponse> SandboxSignin::accountRefusal(const QString& userId) const {
  return refusedStatus(statuses_.value(userId));
}

std::optional<QString> SandboxSignin::issueResetToken(const QString& email) {
  const auto user = userByEmail(email);
  if (!user) return std::nullopt;
  const QString token = newId();
  // Two records per token: this one maps it to its user for the reset route, while
  // `lastResetToken_` remembers the newest one for an address, under the stored spelling in lower
  // case.
  resetTokens_.insert(token, user->userId);
  lastResetToken_.insert(user->email.toLower(), token);
  return token;
}

// Trimmed and lower-cased to match the key written by `issueResetToken`. The entry stays after the
// token is spent, so a value here does not prove that it still works.
std::optional<QString> SandboxSignin::lastResetToken(const QString& email) const {
  const auto found = lastResetToken_.constFind(email.trimmed().toLower());
  if (found == lastResetToken_.cend()) return std::nullopt;
  return *found;
}

void installSigninRoutes(SandboxServer& server) {
  auto* signin = new SandboxSignin(server);
  // Fetched once and used by the handlers without a null check, so `installAuthRoutes` must have
  // run before.
  SandboxAuth* auth = SandboxAuth::of(server);

  server.route(QStringLiteral("POST"), QStringLiteral("/auth/login"), [signin](const SandboxRequest& request) {
    const auto body = objectBody(request);
    if (!body) return badBody();
    const QString email = body->value(QStringLiteral("email")).toString();
    const QString password = body->value(QStringLiteral("password")).toString();
    const auto user = signin->userByEmail(email);
    // An unknown address and a wrong password get the same answer.
    if (!user || user->password != password) {
      return error(401, QStringLiteral("INVALID_CREDENTIALS"), QStringLiteral("Correo o contraseña incorrectos."));
    }
    // Only after the password matched, so the refusal tells nothing to a stranger.
    if (auto refused = signin->accountRefusal(user->userId)) return *refused;
    // A correct password starts a fresh count of code attempts, which is how a user leaves the 429
    // of the next step.
    signin->failedCodes_.remove(user->userId);
    // No token yet: the client sends this "userId" back as "idUser" together with the code.
    return ok(QJsonObject{{QStringLiteral("userId"), user->userId}, {QStringLiteral("fullName"), user->fullName}},
              QStringLiteral("Código de verificación enviado"));
  });

  server.route(QStringLiteral("POST"), QStringLiteral("/auth/confirm-login"), [&server, signin, auth](
                                                                                   const SandboxRequest& request) {
    const auto body = objectBody(request);
    if (!body) return badBody();
    const auto user = signin->userById(body->value(QStringLiteral("idUser")).toString());
    if (!user) return error(404, QStringLiteral("USER_NOT_FOUND"), QStringLiteral("Usuario no encontrado."));
    // Blocked between the password and the code: no session either.
    if (auto refused = signin->accountRefusal(user->userId)) return *refused;
    // Creates a zero count on first use. The reference points into the hash, so it must not be
    // used after the removal below.
    int& failures = signin->failedCodes_[user->userId];
    // Checked before the code itself: once `kMaxCodeAttempts` wrong codes have each got a 400, the
    // next try gets 429 even with the right code, until a new login clears the count.
    if (failures >= SandboxSignin::kMaxCodeAttempts) {
      return error(429, QStringLiteral("OTP_ATTEMPTS_EXCEEDED"),
                   QStringLiteral("Demasiados intentos. Inicia sesión nuevamente."));
    }
    if (body->value(QStringLiteral("otpCode")).toString() != signin->otpCode()) {
      ++failures;
      return error(400, QStringLiteral("INVALID_OTP"), QStringLiteral("Código incorrecto o expirado."));
    }
    signin->failedCodes_.remove(user->userId);
    QString deviceId = request.header(QStringLiteral("X-Device-Id")).trimmed();
    // A client that names no device is given an id in the reply. It must send that id as
    // "X-Device-Id" when refreshing, since the refresh token is bound to it.
    if (deviceId.isEmpty()) deviceId = newId();
    // Uses SandboxAuth's clock, the one `verify` reads. With the wall clock, a token issued after
    // a large `advanceClock` would be expired from the start.
    const QDateTime expiresAt = auth->now().addSecs(auth->accessTokenLifetime().count());
    const SandboxAuth::Tokens tokens = auth->issueSession(user->userId, user->tenantId, deviceId, expiresAt);
    QJsonObject session{{QStringLiteral("fullName"), user->fullName},
                        {QStringLiteral("role"), user->role},
                        {QStringLiteral("userId"), user->userId},
                        {QStringLiteral("tenantId"), user->tenantId},
                        {QStringLiteral("accessToken"), tokens.accessToken},
                        {QStringLiteral("refreshToken"), tokens.refreshToken},
                        {QStringLiteral("sessionId"), newId()},
                        {QStringLiteral("deviceId"), deviceId}};
    // The company's name and RUC beside the tenant id, when the company is known here.
    const SandboxTaxpayers* companies = SandboxTaxpayers::of(server);
    // A company that is not found only leaves out these two members; the sign-in still succeeds.
    if (const auto company = companies ? companies->taxpayer(user->tenantId) : std::nullopt) {
      session.insert(QStringLiteral("companyName"), company->value(QStringLiteral("socialReason")));
      session.insert(QStringLiteral("ruc"), company->value(QStringLiteral("ruc")));
    }
    // Looked up per request because the staff object may be installed after these routes; without
    // it the sign-in goes on unstamped.
    if (SandboxUsers* staff = SandboxUsers::of(server)) {
      staff->stampLastLogin(user->tenantId, user->userId, QDateTime::currentDateTimeUtc());
    }
    return ok(session, QStringLiteral("Inicio de sesión exitoso"));
  });

  // Always the same answer, so the reply does not tell which addresses exist.
  server.route(QStringLiteral("POST"), QStringLiteral("/auth/forgot-password"),
               [signin](const SandboxRequest& request) {
                 // The address comes in the query string, not the body; full decoding turns "%40"
                 // back into "@".
                 const QString email = request.query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded);
                 if (email.trimmed().isEmpty()) {
                   return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Datos inválidos"),
                                fieldErrors(QStringLiteral("email"), QStringLiteral("El correo es obligatorio.")));
                 }
                 // Only a known address yields a token, and without a mailbox the token is still
                 // issued and can be read through `lastResetToken`. The link goes to the stored
                 // address, not to the spelling that was typed; the lookup cannot fail, since
                 // `issueResetToken` has just found the same user.
                 if (const auto token = signin->issueResetToken(email); token && signin->mailbox_) {
                   signin->mailbox_(signin->userByEmail(email)->email, SandboxSignin::resetLink(*token));
                 }
                 return ok(QJsonValue::Null, QStringLiteral("Si la cuenta existe, enviamos un enlace."));
               });

  server.route(QStringLiteral("POST"), QStringLiteral("/auth/reset-password"), [signin](const SandboxRequest& request) {
    const auto body = objectBody(request);
    if (!body) return badBody();
    const QString token = body->value(QStringLiteral("token")).toString();
    const auto owner = signin->resetTokens_.constFind(token);
    // Spent tokens are erased, so a second use of a link ends here just like an unknown token.
    if (token.isEmpty() || owner == signin->resetTokens_.cend()) {
      return error(400, QStringLiteral("INVALID_RESET_TOKEN"),
                   QStringLiteral("El enlace de recuperación expiró o ya fue utilizado."));
    }
    const QString newPassword = body->value(QStringLiteral("newPassword")).toString();
    // Refused before the token is erased, so the user can correct the password and use the same
    // link again.
    if (auto refused = checkNewPassword(newPassword, body->value(QStringLiteral("confirmPassword")).toString())) {
      return *refused;
    }
    if (SandboxSignin::User* user = signin->mutableUser(*owner)) user->password = newPassword;
    // Erased last, because `*owner` above still reads the user id from this entry.
    signin->resetTokens_.erase(owner);
    return ok(QJsonValue::Null, QStringLiteral("Contraseña actualizada"));
  });

  server.route(QStringLiteral("POST"), QStringLiteral("/auth/change-password"),
               [signin, auth](const SandboxRequest& request) {
                 // The account comes from the token's "sub" claim and not from the body, so a
                 // caller changes only the password of the user signed in.
                 const auto claims = auth->verify(request.bearerToken());
                 if (!claims) {
                   return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
                 }
                 SandboxSignin::User* user = signin->mutableUser(claims->value(QStringLiteral("sub")).toString());
                 if (!user) return error(404, QStringLiteral("USER_NOT_FOUND"), QStringLiteral("Usuario no encontrado."));
                 const auto body = objectBody(request);
                 if (!body) return badBody();
                 // The current password must match before the new one is looked at, so its errors
                 // reach only someone who knows the current one.
                 if (body->value(QStringLiteral("currentPassword")).toString() != user->password) {
                   return error(400, QStringLiteral("INVALID_CURRENT_PASSWORD"),
                                QStringLiteral("La contraseña actual es incorrecta."));
                 }
                 const QString newPassword = body->value(QStringLiteral("newPassword")).toString();
                 // Compared before the length rule, so reusing a short current password reports
                 // PASSWORD_REUSED and not a validation error.
                 if (newPassword == user->password) {
                   return error(400, QStringLiteral("PASSWORD_REUSED"),
                                QStringLiteral("La nueva contraseña debe ser diferente a la actual."));
                 }
                 if (auto refused =
                         checkNewPassword(newPassword, body->value(QStringLiteral("confirmPassword")).toString())) {
                   return *refused;
                 }
                 // Writes straight into `users_`, so the next login already needs the new
                 // password.
                 user->password = newPassword;
                 return ok(QJsonValue::Null, QStringLiteral("Contraseña cambiada"));
               });
}

}  // namespace tallora::sandbox
