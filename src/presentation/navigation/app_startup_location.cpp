/*
 * Wraps a wanted location in the splash page's query and later reads it back, giving none for a
 * value that is not a path inside the app.
 */
#include "presentation/navigation/app_startup_location.h"

#include <QUrl>

namespace tallora {

QString AppStartupLocation::splashFor(const QString& location) {
  return RouteLocation(QStringLiteral("/"), {{QStringLiteral("redirect"), location}}).toString();
}

std::optional<QString> AppStartupLocation::pendingFrom(const RouteLocation& location) {
  const QString value = location.queryValue(QStringLiteral("redirect")).value_or(QString()).trimmed();
  if (value.isEmpty() || !value.startsWith(u'/') || value.startsWith(QStringLiteral("//"))) return std::nullopt;
  const QUrl url(value, QUrl::TolerantMode);
  if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()) return std::nullopt;
  // "/" is the splash path itself, so following it would lead straight back; "/?a=b" is refused
  // too, as only the path is compared.
  if (url.path() == QStringLiteral("/")) return std::nullopt;
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace tallora
