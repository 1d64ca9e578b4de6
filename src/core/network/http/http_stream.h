#pragma once

#include "core/network/http/http_request_options.h"
#include "core/network/http/http_transport_error.h"
#include "core/network/http/line_buffer.h"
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
// calls `close`. Dropping the last reference closes the stream too, even while
// a read is pending: reads do not keep the stream alive, they end with none.
class HttpStream {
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
  // a break is still delivered; after a lost connection it is dropped. A line
  // longer than `LineBuffer::kDefaultMaxLineBytes` is refused: the read fails
  // with a FormatException and the stream is closed.
  QCoro::Task<std::optional<QString>> nextLine();

  // Stops reading and drops the connection; pending and later reads give none.
  void close();
  bool isClosed() const;
  // Bytes received and not yet read.
  qsizetype bufferedBytes() const;

 private:
  // What reads wait on; shared with pending reads so that they can finish
  // after the stream itself is gone.
  struct State {
    std::shared_ptr<QNetworkAccessManager> network;
    QPointer<QNetworkReply> reply;
    HttpRequestOptions request;
    // On the heap and deleted later: a read may resume inside its signal.
    WakeSignal* wake = nullptr;
    LineBuffer buffer;
    bool finished = false;
    bool closed = false;
    std::optional<HttpTransportError> error;

    ~State();
    void onReadyRead();
    void onFinished();
    void close();
    void release();
  };

  explicit HttpStream(std::shared_ptr<State> state) : state_(std::move(state)) {}
  static QCoro::Task<std::optional<QByteArray>> readChunk(std::shared_ptr<State> state);
  static QCoro::Task<std::optional<QString>> readLine(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace tallora
