/*
 * Turns the reply's Qt signals into reads a coroutine can await. Slots move bytes from the reply
 * into a buffer, record its end or its error and wake the reader; a read takes from that buffer,
 * or waits and checks the state again after each wake. Both sides share one State, which each read
 * holds by its own pointer. Closing is final and outranks both buffered bytes and a stored error.
 */
#include "core/network/http/http_stream.h"

namespace tallora {

std::shared_ptr<HttpStream> HttpStream::open(std::shared_ptr<QNetworkAccessManager> network, QNetworkReply* reply,
                                             HttpRequestOptions request) {
  auto state = std::make_shared<State>();
  state->network = std::move(network);
  state->reply = reply;
  state->request = std::move(request);
  state->wake = new WakeSignal;
  // Signals that come after the stream is gone find nobody.
  const std::weak_ptr<State> weak = state;
  QObject::connect(reply, &QNetworkReply::readyRead, state->wake, [weak] {
    if (const auto self = weak.lock()) self->onReadyRead();
  });
  QObject::connect(reply, &QNetworkReply::finished, state->wake, [weak] {
    if (const auto self = weak.lock()) self->onFinished();
  });
  if (state->request.cancelToken) {
    QObject::connect(state->request.cancelToken.get(), &HttpCancelToken::cancelled, state->wake, [weak] {
      if (const auto self = weak.lock()) self->close();
    });
  }
  // Bytes or an end that came before the connections above are not signalled again, so both are
  // picked up by hand.
  state->buffer.append(reply->readAll());
  if (reply->isFinished()) state->onFinished();
  return std::shared_ptr<HttpStream>(new HttpStream(std::move(state)));
}

HttpStream::~HttpStream() { state_->close(); }

void HttpStream::close() { state_->close(); }
bool HttpStream::isClosed() const { return state_->closed; }
qsizetype HttpStream::bufferedBytes() const { return state_->buffer.bufferedBytes(); }

HttpStream::State::~State() {
  release();
  wake->deleteLater();
}

void HttpStream::State::release() {
  if (!reply) return;
  QNetworkReply* owned = reply;
  // Cleared and disconnected before the abort, because `abort` emits `finished` and would
  // otherwise re-enter `onFinished` halfway through the release.
  reply.clear();
  QObject::disconnect(owned, nullptr, wake, nullptr);
  if (!owned->isFinished()) owned->abort();
  owned->deleteLater();
}

void HttpStream::State::onReadyRead() {
  if (closed || !reply) return;
  buffer.append(reply->readAll());
  wake->wake();
}

void HttpStream::State::onFinished() {
  if (closed || finished || !reply) return;
  // The last bytes are taken before `finished` is set, since a reader treats an empty buffer plus
  // `finished` as the end.
  buffer.append(reply->readAll());
  finished = true;
  if (reply->error() != QNetworkReply::NoError) {
    error.emplace(HttpTransportError::Kind::connection, request,
                  QStringLiteral("La conexión con el servidor se interrumpió."));
  }
  wake->wake();
}

void HttpStream::State::close() {
  if (closed) return;
  closed = true;
  buffer.clear();
  release();
  wake->wake();
}

QCoro::Task<std::optional<QByteArray>> HttpStream::nextChunk() { return readChunk(state_); }

QCoro::Task<std::optional<QString>> HttpStream::nextLine() { return readLine(state_); }

QCoro::Task<std::optional<QByteArray>> HttpStream::readChunk(std::shared_ptr<State> state) {
  while (true) {
    if (state->closed) co_return std::nullopt;
    // Buffered bytes go out before the end is looked at, so what arrived ahead of a lost
    // connection is still delivered and the error comes on the following read.
    if (state->buffer.bufferedBytes() > 0) co_return state->buffer.takeAll();
    if (state->finished) {
      if (state->error) throw *state->error;
      co_return std::nullopt;
    }
    co_await state->wake->next();
  }
}

QCoro::Task<std::optional<QString>> HttpStream::readLine(std::shared_ptr<State> state) {
  while (true) {
    if (state->closed) co_return std::nullopt;
    std::optional<QByteArray> line;
    try {
      line = state->buffer.takeLine();
    } catch (const FormatException&) {
      state->close();  // the rest of an over-long line is not worth receiving
      throw;
    }
    if (line) co_return QString::fromUtf8(*line);
    if (state->finished) {
      if (state->error) {
        state->buffer.clear();
        throw *state->error;
      }
      if (state->buffer.bufferedBytes() == 0) co_return std::nullopt;
      QByteArray last = state->buffer.takeAll();
      // `takeLine` strips "\r" only in front of "\n"; a body ending in "abc\r" gives "abc" here.
      if (last.endsWith('\r')) last.chop(1);
      co_return QString::fromUtf8(last);
    }
    co_await state->wake->next();
  }
}

}  // namespace tallora
