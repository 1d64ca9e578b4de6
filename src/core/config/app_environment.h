#pragma once

#include <QString>

namespace tallora {

// Server addresses and HTTP timeouts from the shipped configuration file.
// Values are read on every access, never cached.
class AppEnvironment {
 public:
  AppEnvironment() = delete;

  static constexpr int kDefaultTimeoutSeconds = 20;

  // The REST base address without trailing slashes.
  static QString baseUrl();
  // "ws"/"wss" + host (+ port when not the scheme's default), no path.
  static QString websocketBaseUrl();

  static int connectTimeoutSeconds() { return _getPositiveInt(QStringLiteral("CONNECT_TIMEOUT")); }
  static int receiveTimeoutSeconds() { return _getPositiveInt(QStringLiteral("RECEIVE_TIMEOUT")); }
  static int sendTimeoutSeconds() { return _getPositiveInt(QStringLiteral("SEND_TIMEOUT")); }

  // A whole number of seconds above zero, or 20.
  static int _getPositiveInt(const QString& key);
};

// Endpoint paths composed from parts.
class AppEndpoints {
 public:
  AppEndpoints() = delete;
  static QString reportsDocumentPdf(const QString& type, const QString& format) {
    return QStringLiteral("/reports/documents/") + type + u'/' + format;
  }
};

}  // namespace tallora
