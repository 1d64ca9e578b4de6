#include "core/realtime/stomp_client.h"
#include "support/log_capture.h"
#include "taxpayer/taxpayer_fixture.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::ChannelSession;
using testing::SandboxTaxpayers;
using testing::awaitTask;
using testing::waitFor;

using testing::kRuc;

// What one listener of the stream heard.
struct Heard {
  QList<TaxpayerConfigEvent> events;
  QStringList errors;
  int done = 0;
};

class TaxpayerWebSocketDataSourceTest : public testing::TaxpayerFixture {
 protected:
  void listen(TaxpayerConfigEventStream* stream) {
    QObject::connect(stream, &TaxpayerConfigEventStream::event,
                     [this](const TaxpayerConfigEvent& event) { heard.events.append(event); });
    QObject::connect(stream, &TaxpayerConfigEventStream::error,
                     [this](std::exception_ptr error) { heard.errors.append(describeError(error)); });
    QObject::connect(stream, &TaxpayerConfigEventStream::done, [this] { ++heard.done; });
  }

  TaxpayerConfigEventStream* watchAndWait(const QString& accessToken, qsizetype subscriptions = 1) {
    TaxpayerConfigEventStream* stream = webSocket->watchConfig(accessToken, kRuc);
    EXPECT_TRUE(subscribedTo(kRuc, subscriptions));
    return stream;
  }

  int publish(const QByteArray& body) {
    return stomp->publish(SandboxTaxpayers::configTopic(kRuc), body);
  }

  Heard heard;
};

TEST_F(TaxpayerWebSocketDataSourceTest, ConnectsWithTheTokenInTheAddressAndHeadersAndSubscribesOnce) {
  // A token no server signed, to see how it is carried: the broker's own check is off.
  sandbox::StompEndpoint::of(*sandbox)->setChecksSessions(false);
  const QString awkward = token + u"+/="_s;
  TaxpayerConfigEventStream* stream = webSocket->watchConfig(u"  "_s + awkward + u" "_s, u" "_s + kRuc + u" "_s);
  ASSERT_TRUE(subscribedTo(kRuc));
  EXPECT_EQ(webSocket->watchConfig(awkward, kRuc), stream);  // same RUC and token: same stream, no new connection

  ASSERT_EQ(stomp->handshakes().size(), 1);
  const auto& handshake = stomp->handshakes().first();
  EXPECT_EQ(handshake.path, u"/ws/taxpayer"_s);
  EXPECT_EQ(handshake.query.queryItemValue(u"access_token"_s, QUrl::FullyDecoded), awkward);
  EXPECT_EQ(handshake.headers.value(u"authorization"_s), u"Bearer "_s + awkward);

  const auto connect = stomp->received(u"CONNECT"_s);
  ASSERT_EQ(connect.size(), 1);
  EXPECT_EQ(connect.first().header(u"accept-version"_s), u"1.2"_s);
  EXPECT_EQ(connect.first().header(u"Authorization"_s), u"Bearer "_s + awkward);
  EXPECT_EQ(connect.first().header(u"heart-beat"_s), u"10000,10000"_s);
  const auto subscribe = stomp->received(u"SUBSCRIBE"_s);
  ASSERT_EQ(subscribe.size(), 1);
  EXPECT_EQ(subscribe.first().header(u"destination"_s), u"/topic/taxpayer/1790012345001/config"_s);
  EXPECT_FALSE(subscribe.first().header(u"id"_s).isEmpty());
  EXPECT_TRUE(webSocket->isConnected());
  EXPECT_EQ(stomp->connectionCount(), 1);
}

TEST_F(TaxpayerWebSocketDataSourceTest, TurnsMessagesIntoEventsAndBadOnesIntoErrorEvents) {
  listen(watchAndWait(token));
  ASSERT_EQ(publish(R"({"ruc":"1790012345001","hasLogo":true})"), 1);
  publish("   ");  // nothing
  publish("[1,2]");
  publish(R"({"hasLogo":true})");
  publish(R"({"ruc":"1790012345001","remainingDocs":42,"eventType":"DOCS"})");
  ASSERT_TRUE(waitFor([&] { return heard.events.size() == 2; }));

  EXPECT_EQ(heard.events[0], (TaxpayerConfigEvent{.ruc = kRuc, .hasLogo = true}));
  EXPECT_EQ(heard.events[1].remainingDocs, u"42"_s);
  ASSERT_EQ(heard.errors.size(), 2);
  EXPECT_EQ(heard.errors[0], u"FormatException: El evento WebSocket Taxpayer no contiene un JSON válido."_s);
  EXPECT_TRUE(heard.errors[1].startsWith(u"FormatException: "_s));
  EXPECT_TRUE(webSocket->isConnected());  // bad messages leave the connection up

  stomp->sendError(std::nullopt);
  ASSERT_TRUE(waitFor([&] { return heard.errors.size() == 3; }));
  EXPECT_EQ(heard.errors[2], u"Bad state: Error STOMP desconocido."_s);
}

TEST_F(TaxpayerWebSocketDataSourceTest, ReconnectsFiveSecondsAfterADropAndKeepsItsListeners) {
  listen(watchAndWait(token));
  const quint64 generation = webSocket->generation();
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return !webSocket->isConnected(); }));

  clock.advance(4900ms);
  // The reconnect is still due: nothing was asked of the server yet.
  EXPECT_TRUE(clock.pendingDelays().contains(TaxpayerWebSocketDataSourceImpl::kReconnectDelay));
  EXPECT_EQ(stomp->handshakes().size(), 1);
  clock.advance(100ms);
  ASSERT_TRUE(subscribedTo(kRuc, 2));
  EXPECT_EQ(stomp->handshakes().size(), 2);
  EXPECT_EQ(webSocket->generation(), generation);  // the same connection, re-opened

  publish(R"({"ruc":"1790012345001","hasSignature":true})");
  ASSERT_TRUE(waitFor([&] { return heard.events.size() == 1; }));
  EXPECT_EQ(heard.events[0].hasSignature, true);
  EXPECT_EQ(heard.done, 0);
}

// A server that accepts the socket and never answers: each attempt is given
// up after the connect timeout and the channel tries again 5 s later.
TEST_F(TaxpayerWebSocketDataSourceTest, ASilentServerIsGivenUpAndRetried) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  QList<QTcpSocket*> accepted;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = silent.nextPendingConnection()) accepted.append(socket);
  });
  TaxpayerWebSocketDataSourceImpl channel(u"ws://127.0.0.1:%1"_s.arg(silent.serverPort()), session->tokens, clock);
  listen(channel.watchConfig(token, kRuc));

  for (int attempt = 1; attempt <= 2; ++attempt) {
    ASSERT_TRUE(waitFor([&] { return accepted.size() == attempt; }));
    EXPECT_TRUE(channel.isConnecting());
    clock.advance(StompClient::Options{}.connectTimeout);
    EXPECT_FALSE(channel.isConnecting());
    ASSERT_EQ(heard.errors.size(), attempt);
    EXPECT_TRUE(heard.errors.last().contains(u"no completó la conexión STOMP"_s)) << heard.errors.last().toStdString();
    clock.advance(TaxpayerWebSocketDataSourceImpl::kReconnectDelay);
  }
  EXPECT_EQ(heard.done, 0);
}

// The session renewed its token while the channel was up; then the server
// dropped the channel. It must come back with the session's token, renewing it
// first when the server refuses the one it holds, not with the token it
// started with.
TEST_F(TaxpayerWebSocketDataSourceTest, AfterTheTokenExpiresADroppedChannelComesBackWithTheRenewedToken) {
  listen(watchAndWait(token));
  ChannelSession::expireAccessTokens(*sandbox);
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return !webSocket->isConnected(); }));

  clock.advance(TaxpayerWebSocketDataSourceImpl::kReconnectDelay);
  // The expired token is refused ("Token inválido o expirado"): one renewal,
  // then the next try at once with the renewed token.
  ASSERT_TRUE(subscribedTo(kRuc, 2));
  const QString renewed = session->tokens->currentToken();
  EXPECT_NE(renewed, token);
  EXPECT_EQ(stomp->handshakes().size(), 3);
  EXPECT_EQ(stomp->handshakes().last().headers.value(u"authorization"_s), u"Bearer "_s + renewed);
  EXPECT_EQ(stomp->received(u"CONNECT"_s).last().header(u"Authorization"_s), u"Bearer "_s + renewed);
  EXPECT_EQ(sandbox->hits(u"POST /auth/refresh-token"_s), 1);

  publish(R"({"ruc":"1790012345001","hasLogo":true})");
  ASSERT_TRUE(waitFor([&] { return heard.events.size() == 1; }));
  EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(u" | "_s).toStdString();
}

// A server that keeps refusing is asked less and less often, each time with a
// renewed token (the first renewed one at once); once signed out the channel
// stays down.
TEST_F(TaxpayerWebSocketDataSourceTest, ARefusedTokenIsRenewedAndRetriedLessOftenUntilSignOut) {
  stomp->refuseHandshakes(401);
  listen(webSocket->watchConfig(token, kRuc));
  ASSERT_TRUE(waitFor([&] { return stomp->handshakes().size() == 2; }));
  QString previous = session->tokens->currentToken();
  EXPECT_EQ(stomp->handshakes().last().headers.value(u"authorization"_s), u"Bearer "_s + previous);
  for (const auto delay : {5s, 10s, 20s}) {
    const int renewals = sandbox->hits(u"POST /auth/refresh-token"_s) + 1;
    ASSERT_TRUE(waitFor([&] {
      return sandbox->hits(u"POST /auth/refresh-token"_s) == renewals && clock.pendingDelays().contains(delay);
    })) << delay.count();
    EXPECT_EQ(stomp->handshakes().last().headers.value(u"authorization"_s), u"Bearer "_s + previous);
    previous = session->tokens->currentToken();
    clock.advance(delay);
  }
  ASSERT_TRUE(waitFor([&] { return stomp->handshakes().size() == 5; }));
  EXPECT_EQ(stomp->handshakes().last().headers.value(u"authorization"_s), u"Bearer "_s + previous);
  EXPECT_TRUE(heard.errors.isEmpty());

  stomp->refuseHandshakes(0);
  ASSERT_TRUE(waitFor([&] { return clock.pendingDelays().contains(40s); }));
  clock.advance(40s);
  ASSERT_TRUE(subscribedTo(kRuc));
  EXPECT_EQ(stomp->handshakes().last().headers.value(u"authorization"_s),
            u"Bearer "_s + session->tokens->currentToken());

  // Connected again, the next drop waits the first delay; signed out by then, nothing reopens.
  awaitTask(session->notifier->logout());
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return !webSocket->isConnected(); }));
  clock.advance(TaxpayerWebSocketDataSourceImpl::kReconnectDelay);
  clock.advance(60s);
  EXPECT_EQ(stomp->handshakes().size(), 6);
  EXPECT_FALSE(webSocket->isConnecting());
}

// The server refuses the channel's token while renewals fail too: the channel
// backs off. Once the session renews again (here for another channel), this
// one comes back with the new token at once, not after its back-off.
TEST_F(TaxpayerWebSocketDataSourceTest, ARefusedChannelComesBackAsSoonAsTheSessionHoldsANewToken) {
  listen(watchAndWait(token));
  stomp->refuseHandshakes(401);
  sandbox->setFault(u"/auth/refresh-token"_s, sandbox::Fault::serverError);
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return !webSocket->isConnected(); }));
  using Delays = QList<std::chrono::milliseconds>;
  // Refused, renewal failed, waiting: no attempt under way, one reconnect pending.
  const auto waiting = [&](int refusals, std::chrono::seconds delay) {
    return waitFor([&] {
      return sandbox->hits(u"POST /auth/refresh-token"_s) == refusals && !webSocket->isConnecting() &&
             clock.pendingDelays() == Delays{delay};
    });
  };
  ASSERT_TRUE(waiting(0, 5s));
  clock.advance(5s);
  ASSERT_TRUE(waiting(1, 10s));
  clock.advance(10s);
  ASSERT_TRUE(waiting(2, 20s));
  EXPECT_EQ(stomp->handshakes().size(), 3);
  EXPECT_EQ(stomp->handshakes().last().status, 401);
  EXPECT_EQ(session->tokens->currentToken(), token);

  stomp->refuseHandshakes(0);
  sandbox->clearFaults();
  const QString renewed = awaitTask(session->notifier->renewRefusedToken(token));
  ASSERT_NE(renewed, token);
  ASSERT_FALSE(renewed.isEmpty());

  ASSERT_TRUE(subscribedTo(kRuc, 2));  // the clock has not moved
  EXPECT_EQ(stomp->handshakes().size(), 4);
  EXPECT_EQ(stomp->handshakes().last().headers.value(u"authorization"_s), u"Bearer "_s + renewed);
}

TEST_F(TaxpayerWebSocketDataSourceTest, ANewTokenReplacesTheConnectionAndDisconnectEndsTheStream) {
  TaxpayerConfigEventStream* stream = watchAndWait(token);
  listen(stream);
  const quint64 generation = webSocket->generation();
  const QString renewed = signIn(SandboxTaxpayers::kDemoTenantId, u"user-2"_s);
  EXPECT_EQ(webSocket->watchConfig(renewed, kRuc), stream);
  EXPECT_GT(webSocket->generation(), generation);
  ASSERT_TRUE(subscribedTo(kRuc, 2));
  EXPECT_EQ(stomp->handshakes().last().headers.value(u"authorization"_s), u"Bearer "_s + renewed);
  ASSERT_TRUE(waitFor([&] { return stomp->connectionCount() == 1; }));  // the old socket was closed

  const QPointer<TaxpayerConfigEventStream> ended(stream);
  awaitTask(webSocket->disconnect());
  EXPECT_EQ(heard.done, 1);
  EXPECT_FALSE(webSocket->isConnected());
  ASSERT_TRUE(waitFor([&] { return stomp->connectionCount() == 0 && !ended; }));
  // Nothing reconnects after a disconnect: no reconnect is due.
  EXPECT_FALSE(clock.pendingDelays().contains(TaxpayerWebSocketDataSourceImpl::kReconnectDelay));
  clock.advance(10s);
  EXPECT_EQ(stomp->handshakes().size(), 2);

  EXPECT_NE(webSocket->watchConfig(token, kRuc), nullptr);
  EXPECT_TRUE(subscribedTo(kRuc, 3));
}

TEST_F(TaxpayerWebSocketDataSourceTest, ErrorTextsAndLogLinesNeverCarryTheToken) {
  const std::vector<std::pair<QString, QString>> cases{
      {u"GET wss://h/ws/taxpayer?access_token=eyJ.abc-_~&x=1 failed"_s,
       u"GET wss://h/ws/taxpayer?access_token=***&x=1 failed"_s},
      {u"access_token=abc def"_s, u"access_token=*** def"_s},
      {u"'access_token=abc' y access_token=xyz"_s, u"'access_token=***' y access_token=***"_s},
      {u"sin token"_s, u"sin token"_s},
  };
  for (const auto& [raw, safe] : cases) {
    const StompError error{StompError::Kind::socket, raw};
    EXPECT_EQ(TaxpayerWebSocketDataSourceImpl::_safeWebSocketError(&error), safe);
  }
  EXPECT_EQ(TaxpayerWebSocketDataSourceImpl::_safeWebSocketError(nullptr), u"Error WebSocket desconocido"_s);

  testing::LogCapture logs;
  listen(watchAndWait(token));
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return !webSocket->isConnected(); }));
  clock.advance(5s);
  ASSERT_TRUE(subscribedTo(kRuc, 2));
  stomp->refuseHandshakes(403);
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return !webSocket->isConnected(); }));
  clock.advance(5s);
  ASSERT_TRUE(waitFor([&] { return stomp->handshakes().size() == 3 && !webSocket->isConnecting(); }));
  ASSERT_FALSE(logs.lines().isEmpty());
  for (const QString& line : logs.lines()) EXPECT_FALSE(line.contains(token)) << line.toStdString();
}

}  // namespace
}  // namespace tallora
