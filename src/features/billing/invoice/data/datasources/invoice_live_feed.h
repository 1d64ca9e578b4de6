#pragma once

#include "core/time/clock.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

namespace tallora {

class ChannelTokenSource;
class ReconnectScheduler;
class StompClient;

// One STOMP subscription on "/ws/billing": the invoice events of a company
// ("/topic/invoices/<tenant>") or their tax-authority answers (the same
// followed by "/sri"). The token travels as "access_token" in the address and
// as a Bearer header on the handshake and in CONNECT; it never reaches a log
// line. A dropped connection, or one the server leaves unanswered for the
// STOMP client's connect time limit, comes back after 5 seconds (backing off
// while the server stays away) with the session's current token, subscribing
// again; a refused token is renewed first, and the feed stays down when it
// cannot be.
class InvoiceLiveFeed final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kReconnectDelay{5};
  static constexpr std::chrono::seconds kHeartBeat{10};

  // `websocketBaseUrl` as AppEnvironment::websocketBaseUrl gives it; `tokens`
  // gives the token of every reconnect and renews a refused one; `clock`
  // drives reconnects and heart-beats and must outlive the feed.
  InvoiceLiveFeed(QString websocketBaseUrl, QString topic, std::shared_ptr<ChannelTokenSource> tokens, Clock& clock,
                  QObject* parent = nullptr);
  ~InvoiceLiveFeed() override;

  static QString listTopic(const QString& tenantId) { return QStringLiteral("/topic/invoices/") + tenantId; }
  static QString historyTopic(const QString& tenantId) { return listTopic(tenantId) + QStringLiteral("/sri"); }

  // Connects with `accessToken`, replacing any connection (a renewed token
  // reconnects with the new one; nothing else changes).
  void start(const QString& accessToken);
  void stop();
  bool isLive() const { return live_; }

 signals:
  void liveChanged(bool live);
  // A frame whose body is one JSON object; other frames are dropped.
  void eventReceived(const QJsonObject& event);

 private:
  void open(quint64 generation);
  void reopen(quint64 generation);
  void setLive(bool live);
  void stopClient();

  QString websocketBaseUrl_;
  QString topic_;
  std::shared_ptr<ChannelTokenSource> tokens_;
  Clock& clock_;
  ReconnectScheduler* scheduler_;
  QPointer<StompClient> client_;
  QString token_;
  bool live_ = false;
};

}  // namespace tallora
