#pragma once

#include "core/network/http/http_request_options.h"
#include "core/network/http/http_transport_error.h"
#include "core/async/wake_signal.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>
#include <optional>

namespace tallora {

// The body of a streamed reply, read as it arrives: in chunks as the network
// delivers them, or line by line (server-sent events). Receive timeouts do not
// apply once the headers are in; the owner decides how long to listen and
// calls `close` (dropping the last reference closes it too).
class HttpStream : public std::enable_shared_from_this<HttpStream> {
 public:
  // Takes over a reply whose headers have arrived; keeps `network` alive with it.
  static std::shared_ptr<HttpStream> open(std::shared_ptr<QNetworkAccessManager> network, QNetworkReply* reply,
                                          HttpRequestOptions request);
  ~HttpStream();
  HttpStream(const HttpStream&) = delete;
  HttpStream& operator=(const HttpStream&) = delete;

  // The next bytes received; none once the stream ended or was closed. A
  // connection lost midway fails with a transport error of kind connection.
  QCoro::Task<std::optional<QByteArray>> nextChunk();
  // The next line without its "\n" or "\r\n", decoded as UTF-8 (a character
  // split across chunks is joined first). At a clean end a last line without
  // a break is still delivered; after a lost connection it is dropped.
  QCoro::Task<std::optional<QString>> nextLine();

  // Stops reading and drops the connection; pending and later reads give none.
  void close();
  bool isClosed() const { return closed_; }

 private:
  HttpStream(std::shared_ptr<QNetworkAccessManager> network, QNetworkReply* reply, HttpRequestOptions request);
  void onReadyRead();
  void onFinished();
  void release();

  std::shared_ptr<QNetworkAccessManager> network_;
  QPointer<QNetworkReply> reply_;
  HttpRequestOptions request_;
  // On the heap and deleted later: a read may resume inside its signal.
  WakeSignal* wake_;
  QByteArray buffer_;
  bool finished_ = false;
  bool closed_ = false;
  std::optional<HttpTransportError> error_;
};

}  // namespace tallora
