#include "core/network/http/http_stream.h"


namespace tallora {

HttpStream::HttpStream(std::shared_ptr<QNetworkAccessManager> network, QNetworkReply* reply,
                       HttpRequestOptions request)
    : network_(std::move(network)), reply_(reply), request_(std::move(request)), wake_(new WakeSignal) {}

std::shared_ptr<HttpStream> HttpStream::open(std::shared_ptr<QNetworkAccessManager> network, QNetworkReply* reply,
                                             HttpRequestOptions request) {
  std::shared_ptr<HttpStream> stream(new HttpStream(std::move(network), reply, std::move(request)));
  // Signals that come after the stream is gone find nobody.
  const std::weak_ptr<HttpStream> weak = stream;
  QObject::connect(reply, &QNetworkReply::readyRead, stream->wake_, [weak] {
    if (const auto self = weak.lock()) self->onReadyRead();
  });
  QObject::connect(reply, &QNetworkReply::finished, stream->wake_, [weak] {
    if (const auto self = weak.lock()) self->onFinished();
  });
  if (stream->request_.cancelToken) {
    QObject::connect(stream->request_.cancelToken.get(), &HttpCancelToken::cancelled, stream->wake_, [weak] {
      if (const auto self = weak.lock()) self->close();
    });
  }
  stream->buffer_ = reply->readAll();
  if (reply->isFinished()) stream->onFinished();
  return stream;
}

HttpStream::~HttpStream() {
  release();
  wake_->deleteLater();
}

void HttpStream::release() {
  if (!reply_) return;
  QNetworkReply* reply = reply_;
  reply_.clear();
  QObject::disconnect(reply, nullptr, wake_, nullptr);
  if (!reply->isFinished()) reply->abort();
  reply->deleteLater();
}

void HttpStream::onReadyRead() {
  if (closed_ || !reply_) return;
  buffer_ += reply_->readAll();
  wake_->wake();
}

void HttpStream::onFinished() {
  if (closed_ || finished_ || !reply_) return;
  buffer_ += reply_->readAll();
  finished_ = true;
  if (reply_->error() != QNetworkReply::NoError) {
    error_.emplace(HttpTransportError::Kind::connection, request_,
                   QStringLiteral("La conexión con el servidor se interrumpió."));
  }
  wake_->wake();
}

void HttpStream::close() {
  if (closed_) return;
  closed_ = true;
  buffer_.clear();
  release();
  wake_->wake();
}

QCoro::Task<std::optional<QByteArray>> HttpStream::nextChunk() {
  // Holding a reference keeps the stream alive while this read waits.
  const auto self = shared_from_this();
  while (true) {
    if (self->closed_) co_return std::nullopt;
    if (!self->buffer_.isEmpty()) co_return std::exchange(self->buffer_, {});
    if (self->finished_) {
      if (self->error_) throw *self->error_;
      co_return std::nullopt;
    }
    co_await self->wake_->next();
  }
}

QCoro::Task<std::optional<QString>> HttpStream::nextLine() {
  const auto self = shared_from_this();
  while (true) {
    if (self->closed_) co_return std::nullopt;
    const qsizetype end = self->buffer_.indexOf('\n');
    if (end >= 0) {
      QByteArray line = self->buffer_.left(end);
      self->buffer_.remove(0, end + 1);
      if (line.endsWith('\r')) line.chop(1);
      co_return QString::fromUtf8(line);
    }
    if (self->finished_) {
      if (self->error_) {
        self->buffer_.clear();
        throw *self->error_;
      }
      if (self->buffer_.isEmpty()) co_return std::nullopt;
      QByteArray line = std::exchange(self->buffer_, {});
      if (line.endsWith('\r')) line.chop(1);
      co_return QString::fromUtf8(line);
    }
    co_await self->wake_->next();
  }
}

}  // namespace tallora
