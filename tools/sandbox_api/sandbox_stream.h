#pragma once

#include <QByteArray>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

namespace tallora::sandbox {

// An open reply of a streamed route, written in chunked transfer encoding so
// the client sees each `send` as it happens. Writing after the client left
// does nothing.
class SandboxStream {
 public:
  SandboxStream(QHttpServerResponder&& responder, const QByteArray& contentType = "text/event-stream");
  ~SandboxStream();
  SandboxStream(const SandboxStream&) = delete;
  SandboxStream& operator=(const SandboxStream&) = delete;

  bool isOpen() const;
  void send(const QByteArray& bytes);
  // Ends the reply cleanly.
  void finish();
  // Drops the connection without ending the reply, as a crashed server would.
  void abort();

 private:
  QHttpServerResponder responder_;
  QPointer<QTcpSocket> socket_;
  bool finished_ = false;
};

}  // namespace tallora::sandbox
