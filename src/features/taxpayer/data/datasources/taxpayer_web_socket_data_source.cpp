/*
 * Keeps one STOMP connection for a company's configuration events and feeds what arrives into a
 * single stream. watchConfig starts a connection, a successful connect subscribes to the topic,
 * and each message becomes an event or an error on the stream. A drop or a refused token goes
 * through the scheduler, which later reopens the same client with a fresh token. Each connection
 * carries the generation it was started with, and handlers compare it with the scheduler's before
 * they touch the shared state, so late signals of a replaced connection are ignored.
 */
#include "features/taxpayer/data/datasources/taxpayer_web_socket_data_source.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/realtime/channel_token_source.h"
#include "core/realtime/reconnect_scheduler.h"
#include "core/realtime/stomp_client.h"
#include "features/taxpayer/data/models/taxpayer_config_event_model.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <utility>

namespace tallora {
namespace {

void logTaxpayerFeed(const QString& text) { debugLog(QStringLiteral("[TaxpayerWS] ") + text); }

QString topicOf(const QString& ruc) { return QStringLiteral("/topic/taxpayer/") + ruc + QStringLiteral("/config"); }

}  // namespace

TaxpayerWebSocketDataSourceImpl::TaxpayerWebSocketDataSourceImpl(QString websocketBaseUrl,
                                                                 std::shared_ptr<ChannelTokenSource> tokens,
                                                                 Clock& clock, QObject* parent)
    : QObject(parent),
      websocketBaseUrl_(std::move(websocketBaseUrl)),
      tokens_(std::move(tokens)),
      clock_(clock),
      scheduler_(new ReconnectScheduler(kReconnectDelay, clock, this)) {}

// The scheduler stops first so that no pending reconnect can fire during teardown. A client still
// saying goodbye is a child of this object and is deleted with it.
TaxpayerWebSocketDataSourceImpl::~TaxpayerWebSocketDataSourceImpl() {
  scheduler_->stop();
  _stopClient();
}

quint64 TaxpayerWebSocketDataSourceImpl::generation() const { return scheduler_->generation(); }

TaxpayerConfigEventStream* TaxpayerWebSocketDataSourceImpl::watchConfig(const QString& accessToken,
                                                                        const QString& ruc) {
  const QString trimmedRuc = ruc.trimmed();
  const QString trimmedToken = accessToken.trimmed();
  if (trimmedRuc.isEmpty()) throw ArgumentError(QStringLiteral("El RUC no puede estar vacío."));
  if (trimmedToken.isEmpty()) throw ArgumentError(QStringLiteral("El AccessToken no puede estar vacío."));

  // A closed stream cannot be reused, so a call after disconnect() gets a new one, owned by this
  // object.
  if (!controller_ || controller_->isClosed()) controller_ = new TaxpayerConfigEventStream(this);
  // Reconnects when the company or token differs, or when nothing is connected or on its way. A
  // repeated call during a connection attempt changes nothing. While a retry is only waiting for
  // its delay both flags are false, so a call then connects at once.
  if (trimmedRuc != ruc_ || trimmedToken != accessToken_ || !client_ || (!isConnected_ && !isConnecting_)) {
    _replaceConnection(trimmedToken, trimmedRuc);
  }
  return controller_;
}

QCoro::Task<> TaxpayerWebSocketDataSourceImpl::disconnect() {
  // Advancing the generation first makes callbacks of the current connection stale before it is
  // taken down.
  scheduler_->advance();
  _stopClient();
  isConnected_ = false;
  isConnecting_ = false;
  ruc_.reset();
  accessToken_.reset();
  // The member is cleared before close() runs, so a listener that calls watchConfig from its
  // `done` handler gets a new stream. The QPointer covers a listener that deletes the stream
  // during close().
  if (const QPointer<TaxpayerConfigEventStream> stream = std::exchange(controller_, nullptr)) {
    stream->close();  // listeners get `done`
    if (stream) stream->deleteLater();
  }
  co_return;
}

void TaxpayerWebSocketDataSourceImpl::_replaceConnection(const QString& accessToken, const QString& ruc) {
  // The old client is let go under the new generation; the handlers connected below capture this
  // number for the life of the client, reconnects included.
  const quint64 generation = scheduler_->advance();
  _stopClient();
  isConnected_ = false;
  isConnecting_ = true;
  ruc_ = ruc;
  accessToken_ = accessToken;

  auto* client = new StompClient(
      StompClient::Options{.outgoingHeartBeat = kHeartBeat, .incomingHeartBeat = kHeartBeat, .clock = &clock_}, this);
  client_ = client;
  connect(client, &StompClient::connected, this, [this, generation, ruc] { _onConnect(generation, ruc); });
  // Refusals first: an ERROR answering CONNECT is a refused token, not a drop.
  connect(client, &StompClient::disconnected, this, [this, generation] { _onDisconnect(generation); });
  connect(client, &StompClient::errorOccurred, this, [this, generation](const StompError& error) {
    // Only an ERROR frame that is not about the token goes to _onStompError. Refused tokens and
    // transport failures share the other handler, which tells them apart again.
    if (error.kind == StompError::Kind::errorFrame && !error.isAuthRefusal()) {
      _onStompError(error, generation);
    } else {
      _onWebSocketError(error, generation);
    }
  });
  // The RUC identifies a person too: it stays out of the log.
  logTaxpayerFeed(QStringLiteral("Conectando al canal de configuración de la empresa."));
  _open(generation);
}

// Re-opens after a drop or a refusal with the session's token of the moment:
// the one the channel started with may have expired since.
void TaxpayerWebSocketDataSourceImpl::_reopen(quint64 generation) {
  // A retry may fire after the connection was replaced or stopped; it must then leave the newer
  // state alone.
  if (!scheduler_->isCurrent(generation) || !client_) return;
  const QString current = tokens_ ? tokens_->currentToken().trimmed() : QString();
  if (current.isEmpty()) {
    // Signed out meanwhile: nothing to reconnect with.
    isConnecting_ = false;
    // Dropping the client also makes the next watchConfig connect, even with the same RUC and
    // token.
    _stopClient();
    return;
  }
  accessToken_ = current;
  _open(generation);
}

// Opens the current client with the current token.
void TaxpayerWebSocketDataSourceImpl::_open(quint64 generation) {
  if (!scheduler_->isCurrent(generation) || !client_ || !accessToken_) return;
  const QString token = *accessToken_;
  const QString bearer = QStringLiteral("Bearer ") + token;
  // The token travels in the query as well as in the header. Percent-encoding keeps characters
  // such as "+", "/" or "&" from changing the query's meaning.
  QNetworkRequest request(QUrl(websocketBaseUrl_ + QStringLiteral("/ws/taxpayer?access_token=") +
                               QString::fromLatin1(QUrl::toPercentEncoding(token))));
  request.setRawHeader("Authorization", bearer.toUtf8());
  isConnecting_ = true;
  try {
    client_->open(request, {{QStringLiteral("Authorization"), bearer}});
  } catch (...) {
    // A token that cannot be written into a header: retrying cannot help.
    isConnecting_ = false;
    // The client is dropped before the error is reported, so a listener that reacts by calling
    // watchConfig starts a new connection.
    _stopClient();
    _emitError(std::current_exception());
  }
}

void TaxpayerWebSocketDataSourceImpl::_onConnect(quint64 generation, const QString& ruc) {
  if (!scheduler_->isCurrent(generation)) return;
  isConnected_ = true;
  isConnecting_ = false;
  scheduler_->connected();
  if (!client_) return;
  // Subscribes after every connect, reconnects included, because a STOMP subscription ends with
  // its session. The RUC is the one captured when the connection was set up.
  client_->subscribe(topicOf(ruc), [this, generation](const StompFrame& frame) {
    if (scheduler_->isCurrent(generation)) _onMessage(frame);
  });
  logTaxpayerFeed(QStringLiteral("Suscrito al canal de configuración de la empresa."));
}

void TaxpayerWebSocketDataSourceImpl::_onMessage(const StompFrame& frame) {
  // Blank bodies carry no event and are skipped without an error.
  if (frame.body.trimmed().isEmpty()) return;
  std::optional<TaxpayerConfigEventModel> model;
  // A bad event costs only itself: it is logged and sent to the stream as an error, while the
  // connection and later events go on.
  try {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(frame.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
      throw FormatException(QStringLiteral("El evento WebSocket Taxpayer no contiene un JSON válido."));
    }
    model = TaxpayerConfigEventModel::fromJson(document.object());
  } catch (...) {
    logTaxpayerFeed(QStringLiteral("Evento descartado: %1").arg(describeError(std::current_exception())));
    _emitError(std::current_exception());
    return;
  }
  if (controller_ && !controller_->isClosed()) controller_->add(model->toEntity());
}

void TaxpayerWebSocketDataSourceImpl::_onDisconnect(quint64 generation) {
  if (!scheduler_->isCurrent(generation)) return;
  isConnected_ = false;
  isConnecting_ = false;
  if (!client_) return;
  // A refused token is usually followed by a disconnect. Scheduling here as well would retry with
  // the token that was just refused.
  if (scheduler_->isRenewing()) return;  // the renewal reconnects
  logTaxpayerFeed(QStringLiteral("Conexión perdida; se reintenta en %1 s.")
                      .arg(std::chrono::duration_cast<std::chrono::seconds>(scheduler_->delay()).count()));
  scheduler_->schedule([this, generation] { _reopen(generation); });
}

// Only reports the error and clears the flags. It schedules nothing; a reconnect comes from
// _onDisconnect once the connection drops.
void TaxpayerWebSocketDataSourceImpl::_onStompError(const StompError& error, quint64 generation) {
  if (!scheduler_->isCurrent(generation)) return;
  isConnected_ = false;
  isConnecting_ = false;
  // The client already took the "message" header, else the body, else
  // "Error STOMP desconocido.", with secrets masked.
  _emitError(std::make_exception_ptr(StateError(maskAccessToken(error.message))));
}

void TaxpayerWebSocketDataSourceImpl::_onWebSocketError(const StompError& error, quint64 generation) {
  if (!scheduler_->isCurrent(generation)) return;
  isConnected_ = false;
  isConnecting_ = false;
  const QString text = _safeWebSocketError(&error);
  logTaxpayerFeed(QStringLiteral("Error: %1").arg(text));
  if (error.isAuthRefusal()) {
    // Retrying with a refused token is pointless: a renewed one reconnects;
    // without one the channel waits for the next `watchConfig`.
    logTaxpayerFeed(QStringLiteral("El servidor rechazó el token; se renueva antes de reconectar."));
    // Hands over the token that was refused, so the source knows which one to replace. The stream
    // gets no error in this case, as the refusal is handled here.
    scheduler_->renewThenSchedule(tokens_, accessToken_.value_or(QString()), [this, generation] {
      _reopen(generation);
    });
    return;
  }
  _emitError(std::make_exception_ptr(StateError(text)));
}

void TaxpayerWebSocketDataSourceImpl::_emitError(std::exception_ptr error) {
  if (controller_ && !controller_->isClosed()) controller_->addError(std::move(error));
}

// Lets go of the current client without hearing from it again.
void TaxpayerWebSocketDataSourceImpl::_stopClient() {
  // Clearing client_ first makes handlers that test it see no client while the old one is being
  // closed.
  const QPointer<StompClient> old = std::exchange(client_, nullptr);
  if (!old) return;
  // Cuts only the connections to this object, so the deleteLater hooked up below still works.
  QObject::disconnect(old, nullptr, this, nullptr);
  try {
    // A live session is closed politely and deletes itself once disconnected; the hook must be in
    // place before the call in case the signal comes at once. One that is not connected is aborted
    // and deleted below.
    if (old->isConnected()) {
      connect(old, &StompClient::disconnected, old, &QObject::deleteLater);
      old->disconnectFromServer();
      return;
    }
    old->abort();
  } catch (...) {
  }
  if (old) old->deleteLater();
}

QString TaxpayerWebSocketDataSourceImpl::_safeWebSocketError(const StompError* error) {
  return maskAccessToken(error ? error->message : QStringLiteral("Error WebSocket desconocido"));
}

QString TaxpayerWebSocketDataSourceImpl::maskAccessToken(QString text) {
  static const QRegularExpression token(QStringLiteral(R"(access_token=[^&\s']+)"));
  return text.replace(token, QStringLiteral("access_token=***"));
}

}  // namespace tallora
