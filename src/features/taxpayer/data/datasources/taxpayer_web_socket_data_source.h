#pragma once

#include "core/time/clock.h"
#include "features/taxpayer/domain/repositories/taxpayer_config_event_stream.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tallora {

class ChannelTokenSource;
class ReconnectScheduler;
class StompClient;
struct StompError;
struct StompFrame;

// The live configuration channel of the signed-in company.
class TaxpayerWebSocketDataSource {
 public:
  virtual ~TaxpayerWebSocketDataSource() = default;

  // The event stream of `ruc`, at once; (re)connects when the RUC or token
  // changed or the channel is down. Repeated calls give the same stream.
  // `accessToken` opens the first connection; later ones take the session's
  // token of the moment.
  // Throws ArgumentError for a blank RUC or token.
  virtual TaxpayerConfigEventStream* watchConfig(const QString& accessToken, const QString& ruc) = 0;
  // Stops the connection and ends the stream.
  virtual QCoro::Task<> disconnect() = 0;
};

// At most one STOMP connection to "/ws/taxpayer", subscribed to
// "/topic/taxpayer/" + RUC + "/config". A drop reconnects after 5 seconds,
// backing off while the server stays away, with the session's current token.
// A refused token (the handshake's 401 or 403, an ERROR answering CONNECT) is
// renewed first; when it can no longer be renewed the channel stops quietly
// until the next `watchConfig`. Every connection belongs to a generation;
// callbacks of a replaced connection change nothing. Error texts never carry
// the token.
class TaxpayerWebSocketDataSourceImpl final : public QObject, public TaxpayerWebSocketDataSource {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kReconnectDelay{5};
  static constexpr std::chrono::seconds kHeartBeat{10};

  // `websocketBaseUrl` as AppEnvironment::websocketBaseUrl gives it ("ws://host:port").
  // `tokens` gives the token of every reconnect and renews a refused one.
  // `clock` drives reconnects and heart-beats and must outlive this object.
  TaxpayerWebSocketDataSourceImpl(QString websocketBaseUrl, std::shared_ptr<ChannelTokenSource> tokens,
                                  Clock& clock = systemClock(), QObject* parent = nullptr);
  ~TaxpayerWebSocketDataSourceImpl() override;

  TaxpayerConfigEventStream* watchConfig(const QString& accessToken, const QString& ruc) override;
  QCoro::Task<> disconnect() override;

  bool isConnected() const { return isConnected_; }
  bool isConnecting() const { return isConnecting_; }
  quint64 generation() const;

  // The error's text ("Error WebSocket desconocido" without one) with the
  // token masked: "access_token=abc&x" becomes "access_token=***&x".
  static QString _safeWebSocketError(const StompError* error);
  static QString maskAccessToken(QString text);

 private:
  void _replaceConnection(const QString& accessToken, const QString& ruc);
  void _open(quint64 generation);
  void _reopen(quint64 generation);
  void _onConnect(quint64 generation, const QString& ruc);
  void _onMessage(const StompFrame& frame);
  void _onDisconnect(quint64 generation);
  void _onStompError(const StompError& error, quint64 generation);
  void _onWebSocketError(const StompError& error, quint64 generation);
  void _stopClient();
  void _emitError(std::exception_ptr error);

  QString websocketBaseUrl_;
  std::shared_ptr<ChannelTokenSource> tokens_;
  Clock& clock_;
  ReconnectScheduler* scheduler_;
  QPointer<StompClient> client_;
  QPointer<TaxpayerConfigEventStream> controller_;
  bool isConnected_ = false;
  bool isConnecting_ = false;
  std::optional<QString> ruc_;
  std::optional<QString> accessToken_;
};

}  // namespace tallora
