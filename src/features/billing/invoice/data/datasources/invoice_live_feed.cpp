/*
 * Holds one STOMP subscription open and passes its JSON events on as signals. start() takes a
 * generation number from the scheduler and its callbacks carry it, so one that arrives late from
 * an earlier run is dropped. A connection subscribes, a drop schedules reopen(), and a refused
 * token is renewed before the next attempt. Reconnects reuse the same client object until
 * stopClient() discards it.
 */
#include "features/billing/invoice/data/datasources/invoice_live_feed.h"

#include "core/logging/debug_console.h"
#include "core/realtime/channel_token_source.h"
#include "core/realtime/reconnect_scheduler.h"
#include "core/realtime/stomp_client.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

namespace tallora {
namespace {

// Only fixed texts and the error's kind: the address carries the token.
void logInvoiceFeed(const QString& text) { debugLog(QStringLiteral("[InvoiceWS] ") + text); }

}  // namespace

InvoiceLiveFeed::InvoiceLiveFeed(QString websocketBaseUrl, QString topic, std::shared_ptr<ChannelTokenSource> tokens,
                                 Clock& clock, QObject* parent)
    : QObject(parent),
      websocketBaseUrl_(std::move(websocketBaseUrl)),
      topic_(std::move(topic)),
      tokens_(std::move(tokens)),
      clock_(clock),
      scheduler_(new ReconnectScheduler(kReconnectDelay, clock, this)) {}

InvoiceLiveFeed::~InvoiceLiveFeed() {
  // Stopped first, so no pending reconnect is left to run against a feed being destroyed.
  scheduler_->stop();
  stopClient();
}

void InvoiceLiveFeed::start(const QString& accessToken) {
  // Advanced before the old client is stopped, so its callbacks are already stale while it is torn
  // down.
  const quint64 generation = scheduler_->advance();
  stopClient();
  setLive(false);
  token_ = accessToken.trimmed();
  // A blank token therefore only takes the old connection down.
  if (token_.isEmpty()) return;
  // The client's connect time limit stays on: a server that takes the socket
  // and says nothing is given up and tried again like a drop.
  auto* client = new StompClient(
      StompClient::Options{.outgoingHeartBeat = kHeartBeat, .incomingHeartBeat = kHeartBeat, .clock = &clock_}, this);
  client_ = client;
  connect(client, &StompClient::connected, this, [this, generation] {
    if (!scheduler_->isCurrent(generation) || !client_) return;
    scheduler_->connected();
    setLive(true);
    // A STOMP subscription ends with its session, so it is made anew on every connect, not once
    // per client.
    client_->subscribe(topic_, [this, generation](const StompFrame& frame) {
      if (!scheduler_->isCurrent(generation) || frame.body.trimmed().isEmpty()) return;
      const QJsonDocument document = QJsonDocument::fromJson(frame.body);
      // Malformed JSON gives a null document, which is no object, so it is dropped like an array.
      if (document.isObject()) emit eventReceived(document.object());
    });
  });
  connect(client, &StompClient::errorOccurred, this, [this, generation](const StompError& error) {
    if (!scheduler_->isCurrent(generation)) return;
    setLive(false);
    if (error.isAuthRefusal()) {
      logInvoiceFeed(QStringLiteral("El servidor rechazó el token; se renueva antes de reconectar."));
      scheduler_->renewThenSchedule(tokens_, token_, [this, generation] { reopen(generation); });
      return;
    }
    // Only logged: for errors other than a refused token, the retry is left to the disconnected
    // handler.
    logInvoiceFeed(error.kind == StompError::Kind::errorFrame ? QStringLiteral("El servidor rechazó la suscripción.")
                                                   : QStringLiteral("Error de conexión."));
  });
  connect(client, &StompClient::disconnected, this, [this, generation] {
    if (!scheduler_->isCurrent(generation)) return;
    setLive(false);
    scheduler_->schedule([this, generation] { reopen(generation); });
  });
  open(generation);
}

void InvoiceLiveFeed::stop() {
  scheduler_->stop();
  stopClient();
  token_.clear();
  setLive(false);
}

// After a drop or a refusal: the session's token of the moment, never the one
// the feed started with, which may have expired since.
void InvoiceLiveFeed::reopen(quint64 generation) {
  if (!scheduler_->isCurrent(generation) || !client_) return;
  const QString current = tokens_ ? tokens_->currentToken().trimmed() : QString();
  if (current.isEmpty()) {
    // No setLive() is needed: the handlers that lead here have already cleared the flag.
    stopClient();  // signed out meanwhile
    return;
  }
  token_ = current;
  open(generation);
}

void InvoiceLiveFeed::open(quint64 generation) {
  if (!scheduler_->isCurrent(generation) || !client_ || token_.isEmpty()) return;
  const QString bearer = QStringLiteral("Bearer ") + token_;
  // Encoded so that characters with a meaning in a query survive: "a+b" travels as "a%2Bb".
  QNetworkRequest request(QUrl(websocketBaseUrl_ + QStringLiteral("/ws/billing?access_token=") +
                               QString::fromLatin1(QUrl::toPercentEncoding(token_))));
  request.setRawHeader("Authorization", bearer.toUtf8());
  try {
    client_->open(request, {{QStringLiteral("Authorization"), bearer}});
  } catch (...) {
    // A token that cannot be written into a header: retrying cannot help.
    logInvoiceFeed(QStringLiteral("No se pudo abrir la conexión."));
    stopClient();
  }
}

void InvoiceLiveFeed::setLive(bool live) {
  // An error followed by its disconnect calls this twice with false but signals once.
  if (live_ == live) return;
  live_ = live;
  emit liveChanged(live);
}

void InvoiceLiveFeed::stopClient() {
  // Cleared first, so code that runs during abort() finds no client.
  const QPointer<StompClient> old = std::exchange(client_, nullptr);
  if (!old) return;
  // Without this, a disconnected signal raised by abort() would schedule a reconnect.
  QObject::disconnect(old, nullptr, this, nullptr);
  old->abort();
  // Deleted later because this can run inside one of the client's own signals, when a liveChanged
  // slot calls start() or stop().
  if (old) old->deleteLater();
}

}  // namespace tallora
