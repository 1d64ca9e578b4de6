#include "features/auth/domain/links/password_reset_link.h"

#include <QUrl>
#include <QUrlQuery>

namespace tallora {

bool PasswordResetLink::isWellFormedToken(const QString& token) {
  if (token.size() < kMinTokenLength || token.size() > kMaxTokenLength) return false;
  for (const QChar c : token) {
    const char16_t u = c.unicode();
    const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                       u == u'-' || u == u'_' || u == u'.' || u == u'~';
    if (!plain) return false;
  }
  return true;
}

std::optional<QString> PasswordResetLink::tokenOf(const QString& link) {
  const QString text = link.trimmed();
  // A link far longer than any token is not one (and is not parsed).
  if (text.isEmpty() || text.size() > kMaxTokenLength * 3 + 64) return std::nullopt;
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().compare(QLatin1String("tallora"), Qt::CaseInsensitive) != 0) return std::nullopt;
  // "tallora://reset-password?…" names the place as its host; "tallora:/reset-password?…" as its path.
  const QString place = url.host().isEmpty() ? url.path() : url.host() + url.path();
  if (place.compare(QLatin1String("reset-password"), Qt::CaseInsensitive) != 0 &&
      place.compare(QLatin1String("/reset-password"), Qt::CaseInsensitive) != 0 &&
      place.compare(QLatin1String("reset-password/"), Qt::CaseInsensitive) != 0) {
    return std::nullopt;
  }
  const QUrlQuery query(url);
  const QStringList tokens = query.allQueryItemValues(QStringLiteral("token"), QUrl::FullyDecoded);
  if (tokens.size() != 1) return std::nullopt;
  const QString token = tokens.first().trimmed();
  if (!isWellFormedToken(token)) return std::nullopt;
  return token;
}

std::optional<QString> PasswordResetLink::locationFromArguments(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    // A well-formed token holds only characters a query keeps as they are.
    if (const auto token = tokenOf(argument)) return QStringLiteral("/reset-password?token=") + *token;
  }
  return std::nullopt;
}

}  // namespace tallora
