/*
 * Converts the list of saved sessions to and from JSON text. On reading, each entry's ids and name
 * are taken from its token's claims, then entries are reduced to one per tenant. Text that is not
 * a JSON array gives no result at all, while a bad entry is only counted and the others are kept.
 */
#include "core/auth/saved_accounts.h"

#include "core/auth/jwt_utils.h"
#include "core/errors/app_errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace tallora {
namespace {

// The stored account brought up to date with its token's claims.
Session refreshedFromClaims(const Session& session) {
  const auto token = session.accessToken;
  auto fullName = JwtUtils::stringClaim(token, QStringLiteral("fullName"));
  if (!fullName) fullName = JwtUtils::stringClaim(token, QStringLiteral("name"));
  return session.copyWith({
      .userId = JwtUtils::userId(token),
      .tenantId = JwtUtils::tenantId(token),
      .fullName = fullName,
  });
}

}  // namespace

std::optional<SavedAccounts> readSavedAccounts(const QString& text) {
  QJsonParseError error{};
  const auto document = QJsonDocument::fromJson(text.toUtf8(), &error);
  // Empty text fails to parse and gives nullopt, whereas "[]" gives a result with no sessions.
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;

  SavedAccounts accounts;
  QSet<QString> tenants;
  for (const auto& entry : document.array()) {
    try {
      if (!entry.isObject()) throw FormatException(QStringLiteral("Cuenta guardada inválida."));
      const Session session = refreshedFromClaims(Session::fromJson(entry.toObject()));
      const QString tenant = session.tenantId.trimmed();
      // The first entry of a tenant wins. Repeats and blank tenants are skipped without adding to
      // dropped, which counts only entries that threw.
      if (tenant.isEmpty() || tenants.contains(tenant)) continue;
      tenants.insert(tenant);
      accounts.sessions.append(session);
    } catch (const AppError&) {
      ++accounts.dropped;
    }
  }
  return accounts;
}

QString savedAccountsText(const QList<Session>& sessions) {
  QJsonArray array;
  for (const auto& session : sessions) array.append(session.toJson());
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

}  // namespace tallora
