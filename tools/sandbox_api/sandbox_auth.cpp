/*
 * Signs and checks the sandbox's access tokens and trades refresh tokens for new sessions. The
 * installer creates one SandboxAuth as a child of the server, and `of` finds it there for other
 * features. Access tokens are checked from their own text and the secret, while each refresh token
 * needs its entry in `grants_`, which the refresh route removes before it issues the next pair.
 * Expiry is measured on `now()`, so `advanceClock` ages tokens without waiting.
 */
#include "sandbox_api/sandbox_auth.h"

#include "sandbox_api/sandbox_server.h"
#include "sandbox_api/sandbox_signin.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace tallora::sandbox {
namespace {

// The URL-safe alphabet has no ".", so a token splits into exactly three parts.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Filled in 32-bit words, so `count` must be a multiple of 4: 32 bytes take 8 words, while a
// remainder would stay uninitialized.
QByteArray randomBytes(int count) {
  QByteArray bytes(count, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
  return bytes;
}

// The result is already encoded text (32 bytes become 43 characters), ready to append to a token
// or compare with its third part.
QByteArray sign(const QByteArray& secret, const QByteArray& input) {
  return QMessageAuthenticationCode::hash(input, secret, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

// Every byte is compared even after a difference, so the time taken does not show where two
// signatures of equal length part.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

SandboxAuth::SandboxAuth(SandboxServer& server) : QObject(&server), secret_(randomBytes(32)) {}

// Null until `installAuthRoutes` has run on this server.
SandboxAuth* SandboxAuth::of(SandboxServer& server) { return server.findChild<SandboxAuth*>(); }

QString SandboxAuth::issueAccessToken(const QString& userId, const QString& tenantId, const QDateTime& expiresAt,
                                      const QString& fullName) const {
  const QByteArray header = QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                                      {QStringLiteral("typ"), QStringLiteral("JWT")}})
                                .toJson(QJsonDocument::Compact)
                                .toBase64(kBase64Url);
  QJsonObject claims{{QStringLiteral("sub"), userId},
                     {QStringLiteral("tenantId"), tenantId},
                     {QStringLiteral("iat"), now().toSecsSinceEpoch()},
                     {QStringLiteral("exp"), expiresAt.toSecsSinceEpoch()}};
  if (!fullName.isEmpty()) claims.insert(QStringLiteral("fullName"), fullName);
  const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
  // The signature covers the encoded text, so `verify` can check the parts as received without
  // rebuilding the JSON.
  const QByteArray input = header + '.' + payload;
  return QString::fromLatin1(input + '.' + sign(secret_, input));
}

SandboxAuth::Tokens SandboxAuth::issueSession(const QString& userId, const QString& tenantId, const QString& deviceId,
                                              const QDateTime& expiresAt) {
  const QString refreshToken = QString::fromLatin1(randomBytes(32).toBase64(kBase64Url));
  // The grant keeps the device id, which the refresh route compares with the request's header;
  // `expiresAt` applies to the access token alone.
  grants_.insert(refreshToken, RefreshGrant{userId, tenantId, deviceId});
  return Tokens{issueAccessToken(userId, tenantId, expiresAt), refreshToken};
}

std::optional<QJsonObject> SandboxAuth::verify(const QString& token) const {
  const QList<QByteArray> parts = token.toLatin1().split('.');
  if (parts.size() != 3) return std::nullopt;
  // The signature is checked before the payload is decoded, so claims are read only from text
  // signed with the current secret.
  if (!sameBytes(sign(secret_, parts[0] + '.' + parts[1]), parts[2])) return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(parts[1], QByteArray::Base64UrlEncoding);
  if (!decoded) return std::nullopt;
  const QJsonObject claims = QJsonDocument::fromJson(*decoded).object();
  const QJsonValue expiry = claims.value(QStringLiteral("exp"));
  // A token expires at the very second of "exp": with "exp" 1000 it passes at 999 and fails at
  // 1000. A missing or non-numeric "exp" fails too.
  if (!expiry.isDouble() || expiry.toInteger() <= now().toSecsSinceEpoch()) return std::nullopt;
  return claims;
}

void installAuthRoutes(SandboxServer& server) {
  auto* auth = new SandboxAuth(server);

  // A token stays valid until it expires, but its user may have been blocked
  // or disabled since: every request it carries is refused from then on.
  server.addGate([&server, auth](const SandboxRequest& request) -> std::optional<SandboxResponse> {
    const QString token = request.bearerToken();
    // Requests without a valid token pass the gate, since some routes need none; those that do
    // check it themselves.
    if (token.isEmpty()) return std::nullopt;
    const auto claims = auth->verify(token);
    // Looked up on each request because the sign-in object is created after this gate is
    // installed.
    const SandboxSignin* signin = SandboxSignin::of(server);
    if (!claims || !signin) return std::nullopt;
    return signin->accountRefusal(claims->value(QStringLiteral("sub")).toString());
  });

  server.route(QStringLiteral("POST"), QStringLiteral("/auth/refresh-token"), [&server, auth](const SandboxRequest& request) {
    // Answered before the token is looked at, so the caller's refresh token is not spent.
    if (auth->refreshRefused_) {
      return SandboxResponse::json(envelope(QJsonValue::Null, QStringLiteral("No se pudo renovar la sesión."), false,
                                            QStringLiteral("REFRESH_REJECTED"), request.path));
    }
    const QString token = request.json().value(QStringLiteral("refreshToken")).toString();
    const auto grant = auth->grants_.constFind(token);
    // A token sent from another device is refused but stays in `grants_`, usable by its own
    // device.
    if (token.isEmpty() || grant == auth->grants_.cend() ||
        grant->deviceId != request.header(QStringLiteral("X-Device-Id"))) {
      return error(401, QStringLiteral("INVALID_REFRESH_TOKEN"),
                   QStringLiteral("La sesión expiró. Inicia sesión nuevamente."));
    }
    // Copied first, because erasing the entry ends the iterator's life.
    const SandboxAuth::RefreshGrant owner = *grant;
    // Spent before the account check, so a blocked user's token is gone even though no new session
    // follows.
    auth->grants_.erase(grant);
    if (const SandboxSignin* signin = SandboxSignin::of(server)) {
      if (auto refused = signin->accountRefusal(owner.userId)) return *refused;
    }
    const SandboxAuth::Tokens tokens = auth->issueSession(
        owner.userId, owner.tenantId, owner.deviceId, auth->now().addSecs(auth->lifetime_.count()));
    if (auth->refreshObserver_) auth->refreshObserver_();
    SandboxResponse reply = ok(QJsonObject{{QStringLiteral("accessToken"), tokens.accessToken},
                                           {QStringLiteral("refreshToken"), tokens.refreshToken}});
    // Only the answer waits: the old token is already spent and the new one already valid.
    reply.delay = auth->refreshDelay_;
    return reply;
  });

  server.route(QStringLiteral("GET"), QStringLiteral("/sandbox/me"), [auth](const SandboxRequest& request) {
    const auto claims = auth->verify(request.bearerToken());
    if (!claims) return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
    return ok(QJsonObject{{QStringLiteral("userId"), claims->value(QStringLiteral("sub"))},
                          {QStringLiteral("tenantId"), claims->value(QStringLiteral("tenantId"))}});
  });
}

}  // namespace tallora::sandbox
