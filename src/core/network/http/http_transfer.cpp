/*
 * Runs one HTTP exchange from request options to a decoded response or a thrown transport error.
 * The request is built and checked first, then started, and a helper object listens to the reply's
 * signals, keeps the inactivity timer and records why the exchange was aborted. The coroutine
 * sleeps until that helper wakes it, then reads the recorded reasons before the reply's own error,
 * since every abort looks the same to Qt. A successful streamed reply is handed on with its body
 * unread; any other body is read whole and decoded before its status decides between return and
 * throw.
 */
#include "core/network/http/http_transfer.h"

#include "core/network/http/http_stream.h"
#include "core/network/http/http_transport_error.h"
#include "core/async/wake_signal.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QElapsedTimer>
#include <QPointer>
#include <QBasicTimer>
#include <QTimerEvent>

namespace tallora {
namespace {

using Kind = HttpTransportError::Kind;
using std::chrono::milliseconds;

// The stage an exchange is in; it picks the limit that applies and the message shown when that
// limit runs out.
enum class Phase { connect, send, receive };

QString timeoutMessage(Phase phase) {
  switch (phase) {
    case Phase::connect: return QStringLiteral("Tiempo de espera agotado al conectar con el servidor.");
    case Phase::send: return QStringLiteral("Tiempo de espera agotado al enviar la solicitud al servidor.");
    case Phase::receive: break;
  }
  return QStringLiteral("Tiempo de espera agotado esperando la respuesta del servidor.");
}

const QString kCancelled = QStringLiteral("La solicitud fue cancelada.");

// State of one exchange that the reply's signals update. It lives on the heap
// and goes with deleteLater, so a late signal never reaches a finished coroutine.
class HttpExchange : public QObject {
 public:
  // A timeout left unset becomes 0, which `arm` treats as no limit. The connect phase is armed
  // last, once every signal that can move it on is connected.
  HttpExchange(QNetworkReply* reply, const HttpRequestOptions& options)
      : reply_(reply),
        limits_{options.connectTimeout.value_or(milliseconds(0)), options.sendTimeout.value_or(milliseconds(0)),
                options.receiveTimeout.value_or(milliseconds(0))},
        progress_(options.onSendProgress),
        streamed_(options.replyType == HttpReplyType::stream) {
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
      if (progress_ && total > 0) progress_(sent, total);
      // With 1000 bytes to send, a report of 400 keeps the send limit running and one of 1000
      // starts the wait for the reply. A report of 0 sent changes nothing, so the connect limit
      // goes on. An unknown total (-1) can only count as sending; `requestSent` then ends that
      // phase.
      if (total > 0 && sent >= total) {
        arm(Phase::receive);
      } else if (sent > 0) {
        arm(Phase::send);
      }
    });
    connect(reply, &QNetworkReply::requestSent, this, [this] { arm(Phase::receive); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this] { onReceiving(); });
    connect(reply, &QNetworkReply::readyRead, this, [this] { onReceiving(); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
      onReceiving();
      // A streamed reply is handed over once its final headers are in.
      const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      // A 3xx is passed over because a followed redirect brings another set of headers. An error
      // status also wakes the coroutine, which then waits for the body itself.
      if (streamed_ && status.isValid() && (status.toInt() < 300 || status.toInt() >= 400)) {
        headersIn = true;
        watchdog_.stop();
        settled->wake();
      }
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
      watchdog_.stop();
      settled->wake();
    });
    if (options.cancelToken) {
      connect(options.cancelToken.get(), &HttpCancelToken::cancelled, this, [this] {
        // Set before the abort, which emits `finished` and wakes the coroutine: it must find the
        // reason already recorded.
        cancelled = true;
        if (reply_) reply_->abort();
      });
    }
    arm(Phase::connect);
  }

  std::optional<Phase> expired;
  bool cancelled = false;
  bool headersIn = false;
  WakeSignal* settled = new WakeSignal(this);

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != watchdog_.timerId()) return QObject::timerEvent(event);
    // Activity since the timer was set moves the deadline on.
    const qint64 quiet = activity_.elapsed();
    // With a limit of 30000 ms and the last activity 20000 ms after the timer was set, the timer
    // fires with 10000 ms of quiet and is set again for the remaining 20000.
    if (quiet < limit_) {
      watchdog_.start(limit_ - quiet, this);
      return;
    }
    watchdog_.stop();
    // Recorded ahead of the abort for the same reason as `cancelled`; the phase chooses the
    // timeout message.
    expired = phase_;
    if (reply_) reply_->abort();
  }

 private:
  void onReceiving() {
    if (!headersIn) arm(Phase::receive);
  }
  // Every chunk of a reply re-arms the phase's limit: that only notes the
  // time, and the timer is restarted only for a shorter limit (a small reply
  // signals four to six times, and each restart went through the dispatcher).
  void arm(Phase phase) {
    phase_ = phase;
    const qint64 limit =
        (phase == Phase::connect ? limits_[0] : phase == Phase::send ? limits_[1] : limits_[2]).count();
    activity_.start();
    if (limit <= 0) {
      // A phase without a limit stops the timer, so the next phase that has one finds it inactive
      // and starts it.
      watchdog_.stop();
    } else if (!watchdog_.isActive() || limit < limit_) {
      watchdog_.start(limit, this);
    }
    limit_ = limit;
  }

  QPointer<QNetworkReply> reply_;
  milliseconds limits_[3];
  HttpSendProgress progress_;
  bool streamed_;
  Phase phase_ = Phase::connect;
  QBasicTimer watchdog_;
  QElapsedTimer activity_;
  qint64 limit_ = 0;
};

// Deletes through the event loop, because the coroutine may resume, and even finish, inside a
// signal of the very object it owns.
struct DeleteLater {
  void operator()(QObject* object) const {
    if (object) object->deleteLater();
  }
};

// QJsonDocument takes only an object or an array at the top, so any other value is wrapped in an
// array and the brackets are cut off: true becomes [true] and then true.
QByteArray encodeJson(const QJsonValue& value) {
  if (value.isObject()) return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
  if (value.isArray()) return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

// A line break would end the header early and turn the rest into another one, so `buildRequest`
// refuses such text instead of altering it.
bool isSafeHeaderText(const QString& text) {
  return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(0));
}

// Quotes inside the value are replaced before the enclosing ones are added: a"b becomes "a%22b".
// Line breaks are dropped, as they would split the part's header.
QString dispositionParameter(QString value) {
  value.remove(u'\r');
  value.remove(u'\n');
  value.replace(u'"', QStringLiteral("%22"));
  return u'"' + value + u'"';
}

// The result has no parent yet; the caller must tie it to the reply that sends it.
QHttpMultiPart* buildMultipart(const HttpMultipartBody& body) {
  auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const HttpMultipartField& field : body.fields) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=") + dispositionParameter(field.name));
    part.setBody(field.value.toUtf8());
    multipart->append(part);
  }
  for (const HttpMultipartFile& file : body.files) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=") + dispositionParameter(file.name) +
                       QStringLiteral("; filename=") + dispositionParameter(file.fileName));
    if (!file.contentType.isEmpty()) part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
    part.setBody(file.content);
    multipart->append(part);
  }
  return multipart;
}

// Throws before anything is sent when the address is not an http or https URL with a host, or when
// a header holds a refused character.
QNetworkRequest buildRequest(const HttpRequestOptions& options) {
  const QUrl url = options.url();
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
    throw HttpTransportError(Kind::unknown, options, QStringLiteral("La dirección del servidor no es válida."));
  }
  QNetworkRequest request(url);
  const bool multipart = std::holds_alternative<HttpMultipartBody>(options.body);
  for (const auto& [name, value] : options.headers.fields()) {
    if (!isSafeHeaderText(name) || !isSafeHeaderText(value)) {
      throw HttpTransportError(Kind::unknown, options, QStringLiteral("Encabezado de la solicitud no válido."));
    }
    // The form sets its own type with the part boundary.
    if (multipart && name.compare(QStringLiteral("Content-Type"), Qt::CaseInsensitive) == 0) continue;
    request.setRawHeader(name.toUtf8(), value.toUtf8());
  }
  // Only a default: a type set by the caller stays. Raw bytes get no type here, since nothing
  // tells what they hold.
  if (std::holds_alternative<QJsonValue>(options.body) && !options.headers.contains(QStringLiteral("Content-Type"))) {
    request.setRawHeader("Content-Type", "application/json");
  }
  return request;
}

QNetworkReply* startReply(QNetworkAccessManager& network, const QNetworkRequest& request,
                          const HttpRequestOptions& options) {
  const QByteArray verb = options.method.toUpper().toLatin1();
  if (const auto* form = std::get_if<HttpMultipartBody>(&options.body)) {
    QHttpMultiPart* multipart = buildMultipart(*form);
    QNetworkReply* reply = network.sendCustomRequest(request, verb, multipart);
    // The form is read while the reply is being sent, so it has to live as long as the reply and
    // is deleted with it.
    multipart->setParent(reply);
    return reply;
  }
  QByteArray data;
  if (const auto* json = std::get_if<QJsonValue>(&options.body)) data = encodeJson(*json);
  if (const auto* bytes = std::get_if<QByteArray>(&options.body)) data = *bytes;
  // Only a GET or HEAD without a body takes the dedicated calls. With a body, even an empty byte
  // array, the verb goes through the custom request; other verbs without a body send empty data.
  if (std::holds_alternative<std::monostate>(options.body)) {
    if (verb == "GET") return network.get(request);
    if (verb == "HEAD") return network.head(request);
  }
  return network.sendCustomRequest(request, verb, data);
}

// Keeps a copy of the options in the response, which `decodeBody` and `badResponse` read later. A
// missing status would become 0, so the caller rules that out first.
HttpResponse readHead(QNetworkReply& reply, const HttpRequestOptions& options) {
  HttpResponse response;
  response.request = options;
  response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  for (const auto& [name, value] : reply.rawHeaderPairs()) {
    response.headers.set(QString::fromLatin1(name), QString::fromUtf8(value));
  }
  return response;
}

bool isSuccess(int status) { return status >= 200 && status < 300; }

// An error body is decoded even when bytes or a stream were asked for, so the error can carry the
// server's details. A blank body leaves `json` untouched.
void decodeBody(HttpResponse& response) {
  const bool wanted = response.request.replyType == HttpReplyType::json || !isSuccess(response.statusCode);
  if (!wanted || response.body.trimmed().isEmpty()) return;
  response.json = decodeJsonBody(response.body);
}

// Reached only when no HTTP status arrived. A cancellation seen here came from neither the timer
// nor the token, as both are checked before.
HttpTransportError networkError(QNetworkReply::NetworkError code, const HttpRequestOptions& options) {
  switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return HttpTransportError(Kind::connection, options,
                                QStringLiteral("No se pudo conectar con el servidor. Verifica tu conexión a internet."));
    case QNetworkReply::SslHandshakeFailedError:
      return HttpTransportError(Kind::connection, options,
                                QStringLiteral("No se pudo establecer una conexión segura con el servidor."));
    case QNetworkReply::OperationCanceledError:
      return HttpTransportError(Kind::cancel, options, kCancelled);
    default: break;
  }
  return HttpTransportError(Kind::unknown, options, QStringLiteral("Error de red inesperado."));
}

}  // namespace

QCoro::Task<HttpResponse> performHttpTransfer(std::shared_ptr<QNetworkAccessManager> network,
                                              HttpRequestOptions options) {
  // A token cancelled earlier does not signal again, so the exchange would never hear of it.
  if (options.cancelToken && options.cancelToken->isCancelled()) {
    throw HttpTransportError(Kind::cancel, options, kCancelled);
  }
  const QNetworkRequest request = buildRequest(options);
  std::unique_ptr<QNetworkReply, DeleteLater> reply(startReply(*network, request, options));
  const std::unique_ptr<HttpExchange, DeleteLater> exchange(new HttpExchange(reply.get(), options));

  // A reply that is already finished sends no further wake, and waiting for one would hang. A wake
  // here means either the end or, for a streamed request, its headers.
  if (!reply->isFinished()) co_await exchange->settled->next();

  // Checked before status and error: an abort can follow headers that already arrived, and on its
  // own it would read as a plain cancellation.
  if (exchange->expired) throw HttpTransportError(Kind::timeout, options, timeoutMessage(*exchange->expired));
  if (exchange->cancelled) throw HttpTransportError(Kind::cancel, options, kCancelled);

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) throw networkError(reply->error(), options);

  HttpResponse response = readHead(*reply, options);
  if (exchange->headersIn && isSuccess(response.statusCode)) {
    // Ownership passes to the stream, so the reply is not deleted when this frame ends; the head
    // was read beforehand because `reply` is empty from here on.
    response.stream = HttpStream::open(network, reply.release(), options);
    co_return response;
  }
  // An error status on a streamed request: its body is the error envelope.
  while (!reply->isFinished()) co_await exchange->settled->next();
  if (exchange->cancelled) throw HttpTransportError(Kind::cancel, options, kCancelled);
  // A success whose body broke off is no success: what arrived is only part of it.
  if (isSuccess(response.statusCode) && reply->error() != QNetworkReply::NoError) {
    throw HttpTransportError(Kind::connection, options,
                             QStringLiteral("La respuesta del servidor llegó incompleta. Inténtalo de nuevo."));
  }
  response.body = reply->readAll();
  // Decoded before the status check, so a thrown `badResponse` holds the parsed body too.
  decodeBody(response);
  if (!isSuccess(response.statusCode)) throw HttpTransportError::badResponse(std::move(response));
  co_return response;
}

}  // namespace tallora
