#pragma once

#include "core/network/http/http_cancel_token.h"
#include "core/network/http/http_headers.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace tallora {

// How the reply body is handed to the caller.
enum class HttpReplyType {
  json,    // bytes kept, and decoded into `HttpResponse::json` when they parse
  bytes,   // bytes only
  stream,  // `HttpResponse::stream` yields the body as it arrives
  plain,   // bytes only, read as UTF-8 text through `HttpResponse::text`
};

struct HttpMultipartField {
  QString name;
  QString value;
};

struct HttpMultipartFile {
  QString name;
  QString fileName;
  QByteArray content;
  // Empty: the part carries no type of its own.
  QString contentType = QStringLiteral("application/octet-stream");
};

// A "multipart/form-data" body. The parts are kept as data so that the same
// options can be sent again (the authentication retry does).
struct HttpMultipartBody {
  QList<HttpMultipartField> fields;
  QList<HttpMultipartFile> files;
};

// No body, a JSON value, raw bytes (the caller sets "Content-Type") or a form.
using HttpBody = std::variant<std::monostate, QJsonValue, QByteArray, HttpMultipartBody>;

using HttpQuery = QList<std::pair<QString, QString>>;

// Called as the body goes out: bytes sent so far and bytes in all.
using HttpSendProgress = std::function<void(qint64 sent, qint64 total)>;

// Everything one request needs. A client fills what the caller left unset
// (base address, timeouts, default headers) before the interceptors see it.
struct HttpRequestOptions {
  QString method = QStringLiteral("GET");
  // As the caller gave it: starts with "/" and holds outside values only
  // through `encodePathSegment`. An absolute "http(s)://" address ignores the base.
  QString path;
  QString baseUrl;
  HttpQuery query;
  HttpHeaders headers;
  HttpBody body;
  // Free entries for interceptors (the authentication retry marks its requests here).
  QVariantMap extra;
  HttpReplyType replyType = HttpReplyType::json;
  // Unset means the client's value; zero means no limit.
  std::optional<std::chrono::milliseconds> connectTimeout;
  std::optional<std::chrono::milliseconds> sendTimeout;
  std::optional<std::chrono::milliseconds> receiveTimeout;
  HttpSendProgress onSendProgress;
  std::shared_ptr<HttpCancelToken> cancelToken;

  // Base address + path + query, every query key and value percent-encoded.
  QUrl url() const;
};

}  // namespace tallora
