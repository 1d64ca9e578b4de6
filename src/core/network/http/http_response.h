#pragma once

#include "core/network/http/http_headers.h"
#include "core/network/http/http_request_options.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <memory>

namespace tallora {

class HttpStream;

// A reply as the client hands it over: status, headers and the body in the
// form the request's reply type asked for.
struct HttpResponse {
  HttpRequestOptions request;
  int statusCode = 0;
  HttpHeaders headers;
  // The whole body; empty for streamed replies.
  QByteArray body;
  // The decoded body when it was JSON; undefined otherwise. Error replies are
  // decoded whatever the reply type, so their envelope can be read.
  QJsonValue json = QJsonValue(QJsonValue::Undefined);
  // Set for the stream reply type: the body as it arrives.
  std::shared_ptr<HttpStream> stream;

  bool hasJson() const { return !json.isUndefined(); }
  QString text() const { return QString::fromUtf8(body); }
  // The decoded body as an object; a FormatException when it is not one.
  QJsonObject requireJsonObject() const;
};

// A body's JSON when it is an object or an array; undefined otherwise.
QJsonValue decodeJsonBody(const QByteArray& body);

}  // namespace tallora
