/*
 * Reads the server address and timeouts from the .env values and derives the WebSocket address
 * from the REST one, so both name the same host. An unusable address throws StateError, while an
 * unusable timeout falls back to the default.
 */
#include "core/config/app_environment.h"

#include "core/errors/app_errors.h"
#include "platform/dotenv/dot_env.h"

#include <QUrl>

namespace tallora {

QString AppEnvironment::baseUrl() {
  const auto raw = DotEnv::get(QStringLiteral("API_BASE_URL"));
  if (!raw || raw->trimmed().isEmpty()) {
    throw StateError(QStringLiteral("API_BASE_URL no está configurado en el archivo .env."));
  }
  QString url = raw->trimmed();
  while (url.endsWith(u'/')) url.chop(1);
  return url;
}

QString AppEnvironment::websocketBaseUrl() {
  const QUrl base(baseUrl());
  const QString scheme = base.scheme().toLower();
  QString wsScheme;
  int defaultPort = 0;
  if (scheme == QStringLiteral("https")) {
    wsScheme = QStringLiteral("wss");
    defaultPort = 443;
  } else if (scheme == QStringLiteral("http")) {
    wsScheme = QStringLiteral("ws");
    defaultPort = 80;
  } else {
    throw StateError(QStringLiteral("API_BASE_URL utiliza un protocolo no soportado: ") + scheme);
  }
  QUrl ws;
  ws.setScheme(wsScheme);
  ws.setHost(base.host());
  // QUrl::port() is -1 when the address names no port. Port 8443 under https is kept, while 443 is
  // left out.
  if (base.port() != -1 && base.port() != defaultPort) ws.setPort(base.port());
  QString text = ws.toString();
  if (text.endsWith(u'/')) text.chop(1);
  return text;
}

int AppEnvironment::_getPositiveInt(const QString& key) {
  const auto raw = DotEnv::get(key);
  if (!raw || raw->trimmed().isEmpty()) return kDefaultTimeoutSeconds;
  bool ok = false;
  const int value = raw->trimmed().toInt(&ok, 10);
  // "0", "-5", "2.5" and a number too large for int all end up as the default.
  return ok && value > 0 ? value : kDefaultTimeoutSeconds;
}

}  // namespace tallora
