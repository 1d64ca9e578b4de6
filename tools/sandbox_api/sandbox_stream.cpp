/*
 * Writes one HTTP reply by hand on the responder's socket: the head on construction, one chunk per
 * send, then either the closing chunk or a dropped connection.
 */
#include "sandbox_api/sandbox_stream.h"

namespace tallora::sandbox {

SandboxStream::SandboxStream(QHttpServerResponder&& responder, const QByteArray& contentType)
    : responder_(std::move(responder)), socket_(responder_.socket()) {
  if (!socket_) return;
  socket_->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
                 "\r\nCache-Control: no-cache\r\nTransfer-Encoding: chunked\r\n\r\n");
  socket_->flush();
}

SandboxStream::~SandboxStream() { finish(); }

bool SandboxStream::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState && !finished_; }

void SandboxStream::send(const QByteArray& bytes) {
  if (!isOpen() || bytes.isEmpty()) return;
  // The length goes out in hexadecimal, so 26 bytes start with "1a"; an empty chunk would read as
  // the end of the reply, hence the check above.
  socket_->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
  socket_->flush();
}

void SandboxStream::finish() {
  if (!isOpen()) return;
  finished_ = true;
  socket_->write("0\r\n\r\n");
  socket_->flush();
}

void SandboxStream::abort() {
  if (!isOpen()) return;
  finished_ = true;
  socket_->abort();
}

}  // namespace tallora::sandbox
