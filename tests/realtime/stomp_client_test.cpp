/*
 * Drives a StompClient over loopback sockets, against the sandbox's STOMP endpoint and against
 * peers that go silent, and checks what it sends, delivers, reports and logs. Network progress is
 * real and awaited with waitFor, while the client's timers run on a ManualClock that moves when a
 * test advances it. The fixture's makeClient feeds the client's signals into one Events record,
 * which the failure tests read once the disconnect has been counted. Heart-beats and refusals have
 * to be set on the endpoint before the client opens, because they take effect while it connects.
 */
#include "core/errors/app_errors.h"
#include "core/realtime/stomp_client.h"
#include "support/manual_clock.h"
#include "sandbox_api/stomp_endpoint.h"
#include "support/log_capture.h"
#include "support/sandbox_fixture.h"
#include "support/wait_for.h"

#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using sandbox::StompEndpoint;

const QString kTopic = u"/topic/taxpayer/0990000000001/config"_s;

using testing::waitFor;

// What a client reported, in order.
struct Events {
  int connected = 0;
  int disconnected = 0;
  // Tests wait for the disconnected count before reading this list, so an error is expected to be
  // reported no later than the disconnect that follows it.
  QList<StompError> errors;
};

class StompClientTest : public testing::SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    stomp = StompEndpoint::of(*sandbox);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
    // endpoint.
    ASSERT_NE(stomp, nullptr);
    // No beats in either direction by default, which leaves the manual clock without heart-beat
    // timers. Tests about beats override this before they connect.
    stomp->setHeartBeat(0, 0);
    // The protocol alone: any token, any topic.
    stomp->setChecksSessions(false);
  }

  // Both heart-beats default to off, so a test gets beat timers only when it asks for them. The
  // connections below capture the fixture without a context object and last as long as the client,
  // so the client must not outlive the fixture; tests keep it in a local variable.
  std::unique_ptr<StompClient> makeClient(std::chrono::milliseconds outgoing = 0ms,
                                          std::chrono::milliseconds incoming = 0ms) {
    auto client = std::make_unique<StompClient>(
        StompClient::Options{.outgoingHeartBeat = outgoing, .incomingHeartBeat = incoming, .clock = &clock});
    QObject::connect(client.get(), &StompClient::connected, [this] { ++events.connected; });
    QObject::connect(client.get(), &StompClient::disconnected, [this] { ++events.disconnected; });
    QObject::connect(client.get(), &StompClient::errorOccurred,
                     [this](const StompError& error) { events.errors.append(error); });
    return client;
  }

  // Carries the token twice, as the access_token query item and as the Authorization header of the
  // handshake. The query copy is percent-encoded, since a raw & in the token would cut it short.
  QNetworkRequest request(const QString& token = u"tok-1"_s) const {
    QNetworkRequest request(QUrl(stomp->url(u"/ws/taxpayer"_s) + u"?access_token="_s +
                                 QString::fromLatin1(QUrl::toPercentEncoding(token))));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
  }

  // Returns once the CONNECTED frame has been handled, not merely when the socket opens. It has to
  // return void because gtest's ASSERT macros contain a plain return.
  void connect(StompClient& client, const StompHeaders& headers = {}) {
    client.open(request(), headers);
    ASSERT_TRUE(waitFor([&] { return client.isConnected(); }));
  }

  // Frames reach the endpoint in the order they were sent: once this
  // SUBSCRIBE arrives, everything sent before it has arrived too.
  void syncWithServer(StompClient& client) {
    // The count is taken first, so the wait also works when the client already holds
    // subscriptions. The helper leaves one more subscription behind, which tests that count
    // SUBSCRIBE frames must allow for.
    const auto before = stomp->received(u"SUBSCRIBE"_s).size();
    client.subscribe(u"/sync"_s, [](const StompFrame&) {});
    ASSERT_TRUE(waitFor([&] { return stomp->received(u"SUBSCRIBE"_s).size() > before; }));
  }

  testing::ManualClock clock;
  StompEndpoint* stomp = nullptr;
  Events events;
};

TEST_F(StompClientTest, SendsHandshakeConnectAndSubscribeHeaders) {
  // Built without makeClient, because that would turn the heart-beats off; the default options are
  // what give the heart-beat header its 10000,10000 below.
  auto client = std::make_unique<StompClient>(StompClient::Options{.clock = &clock});
  // The blank and the & in the token show that encoding and decoding give back the same text. The
  // second argument holds headers for the CONNECT frame, separate from those of the HTTP
  // handshake.
  client->open(request(u"a b&c"_s), {{u"Authorization"_s, u"Bearer a b&c"_s}});
  ASSERT_TRUE(waitFor([&] { return client->isConnected(); }));

  ASSERT_EQ(stomp->handshakes().size(), 1);
  const auto& handshake = stomp->handshakes().first();
  EXPECT_EQ(handshake.path, u"/ws/taxpayer"_s);
  EXPECT_EQ(handshake.query.queryItemValue(u"access_token"_s, QUrl::FullyDecoded), u"a b&c"_s);
  EXPECT_EQ(handshake.headers.value(u"authorization"_s), u"Bearer a b&c"_s);

  ASSERT_EQ(stomp->received(u"CONNECT"_s).size(), 1);
  const auto connectFrame = stomp->received(u"CONNECT"_s).first();
  EXPECT_EQ(connectFrame.header(u"accept-version"_s), u"1.2"_s);
  // The host header carries the host name alone, without the port.
  EXPECT_EQ(connectFrame.header(u"host"_s), u"127.0.0.1"_s);
  EXPECT_EQ(connectFrame.header(u"heart-beat"_s), u"10000,10000"_s);
  EXPECT_EQ(connectFrame.header(u"Authorization"_s), u"Bearer a b&c"_s);

  const QString id = client->subscribe(kTopic, [](const StompFrame&) {}, {{u"ack"_s, u"auto"_s}});
  ASSERT_TRUE(waitFor([&] { return stomp->received(u"SUBSCRIBE"_s).size() == 1; }));
  const auto subscribe = stomp->received(u"SUBSCRIBE"_s).first();
  EXPECT_EQ(subscribe.header(u"id"_s), id);
  EXPECT_EQ(subscribe.header(u"destination"_s), kTopic);
  EXPECT_EQ(subscribe.header(u"ack"_s), u"auto"_s);
}

TEST_F(StompClientTest, DeliversMessagesToTheirSubscriptionOnly) {
  auto client = makeClient();
  connect(*client);
  QList<StompFrame> config;
  QList<StompFrame> other;
  client->subscribe(kTopic, [&](const StompFrame& frame) { config.append(frame); });
  client->subscribe(u"/topic/other"_s, [&](const StompFrame& frame) { other.append(frame); });
  ASSERT_TRUE(waitFor([&] { return stomp->received(u"SUBSCRIBE"_s).size() == 2; }));

  // The NUL inside the body would end the frame early if the receiver looked for the first NUL
  // instead of following content-length.
  const QByteArray body = "{\"ruc\":\"0990000000001\",\"hasLogo\":true}\0tail"_ba;
  ASSERT_EQ(stomp->publish(kTopic, body, {{u"note"_s, u"a:b\nc\\d"_s}}), 1);
  ASSERT_EQ(stomp->publish(u"/topic/other"_s, "x"), 1);
  // The message for the other topic is sent last, so its arrival means the config message has
  // already been delivered. Both lists are then final, and one entry in each shows that nothing
  // crossed over.
  ASSERT_TRUE(waitFor([&] { return other.size() == 1; }));

  ASSERT_EQ(config.size(), 1);
  EXPECT_EQ(config[0].body, body);
  EXPECT_EQ(config[0].header(u"destination"_s), kTopic);
  EXPECT_EQ(config[0].header(u"note"_s), u"a:b\nc\\d"_s);
}

TEST_F(StompClientTest, UnsubscribeEndsDelivery) {
  auto client = makeClient();
  connect(*client);
  int received = 0;
  const QString id = client->subscribe(kTopic, [&](const StompFrame&) { ++received; });
  client->unsubscribe(id);
  // Publishing before the endpoint has seen the UNSUBSCRIBE could still find the subscription
  // there, so the test waits for the frame first. After that, publish has to report 0 deliveries.
  ASSERT_TRUE(waitFor([&] { return stomp->received(u"UNSUBSCRIBE"_s).size() == 1; }));
  EXPECT_EQ(stomp->received(u"UNSUBSCRIBE"_s).first().header(u"id"_s), id);
  EXPECT_EQ(stomp->publish(kTopic, "x"), 0);
  EXPECT_EQ(received, 0);
}

TEST_F(StompClientTest, ReadsFramesSplitAcrossMessagesAndSeveralInOne) {
  auto client = makeClient();
  connect(*client);
  QList<QByteArray> bodies;
  const QString id = client->subscribe(kTopic, [&](const StompFrame& frame) { bodies.append(frame.body); });
  syncWithServer(*client);

  // Left without a final line end so that each use below can add its own, CRLF or LF. The id has
  // to be the one subscribe returned, because messages are routed to their handler by it.
  const QByteArray head = "MESSAGE\r\nsubscription:" + id.toUtf8() + "\r\ndestination:" + kTopic.toUtf8();
  stomp->sendRaw(head + "\r\ncontent-len");
  // Completes the header name cut in the previous message. Length 3 covers a, NUL and b; the next
  // NUL ends the frame, and the two line feeds after it must be skipped as heart-beats.
  stomp->sendRaw("gth:3\r\n\r\na\0b\0\n\n"_ba);
  stomp->sendRaw(head + "\n\nsecond\0\n"_ba + head + "\n\nthird\0"_ba);
  ASSERT_TRUE(waitFor([&] { return bodies.size() == 3; }));
  EXPECT_EQ(bodies, (QList<QByteArray>{"a\0b"_ba, "second", "third"}));
  EXPECT_TRUE(client->isConnected());
}

struct ErrorFrameCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // nullopt stands for an ERROR frame without a message header, which is a different case from a
  // blank one.
  std::optional<QString> header;
  QByteArray body;
  QString expected;
};

class StompErrorFrameTest : public StompClientTest, public ::testing::WithParamInterface<ErrorFrameCase> {};

TEST_P(StompErrorFrameTest, ReportsTheServersText) {
  auto client = makeClient();
  connect(*client);
  stomp->sendError(GetParam().header, GetParam().body);
  ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));
  ASSERT_EQ(events.errors.size(), 1);
  EXPECT_EQ(events.errors[0].kind, StompError::Kind::errorFrame);
  EXPECT_EQ(events.errors[0].message, GetParam().expected);
  EXPECT_EQ(events.errors[0].frame.command, u"ERROR"_s);
}

// The expected texts fix the order of choice: the header if it is not blank, else the body, else a
// general Spanish text. A blank header with the body " \n" therefore gives the general text.
// Whatever is chosen also passes through the masking of secrets.
INSTANTIATE_TEST_SUITE_P(
    Errors, StompErrorFrameTest,
    ::testing::Values(ErrorFrameCase{"NeitherHeaderNorBody", std::nullopt, {}, u"Error STOMP desconocido."_s},
                      ErrorFrameCase{"BlankHeaderAndBody", u" "_s, " \n", u"Error STOMP desconocido."_s},
                      ErrorFrameCase{"HeaderWins", u"Token vencido"_s, "detalle", u"Token vencido"_s},
                      ErrorFrameCase{"BodyWhenNoHeader", std::nullopt, "Destino no permitido", u"Destino no permitido"_s},
                      ErrorFrameCase{"TokenInTextIsMasked", u"bad access_token=abc&x"_s, {},
                                     u"bad access_token=***&x"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StompClientTest, DroppedSocketEmitsDisconnected) {
  auto client = makeClient();
  connect(*client);
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));
  EXPECT_EQ(client->state(), StompClient::State::disconnected);
  EXPECT_TRUE(events.errors.isEmpty());  // a drop is not a failure to report
}

class StompRefusedHandshakeTest : public StompClientTest, public ::testing::WithParamInterface<int> {};

TEST_P(StompRefusedHandshakeTest, ReportsTheHttpStatus) {
  const int status = GetParam();
  stomp->refuseHandshakes(status);
  // Starts capturing before the client exists, so that lines logged while it opens are included in
  // the check for the token.
  testing::LogCapture logs;
  auto client = makeClient();
  client->open(request(u"s3cr3t"_s));
  ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));

  EXPECT_EQ(events.connected, 0);
  ASSERT_EQ(events.errors.size(), 1);
  const StompError& error = events.errors[0];
  EXPECT_EQ(error.kind, StompError::Kind::handshakeRefused);
  EXPECT_EQ(error.httpStatus, status);
  // 401 and 403 count as a refusal of the credentials, while 500 does not. Reconnection depends on
  // the difference: a policy that stops on isAuthRefusal would give up on a passing server error
  // if 500 were included.
  EXPECT_EQ(error.isAuthRefusal(), status != 500);
  EXPECT_TRUE(error.message.contains(u"status code: %1"_s.arg(status))) << error.message.toStdString();
  ASSERT_EQ(stomp->handshakes().size(), 1);
  EXPECT_EQ(stomp->handshakes()[0].status, status);
  EXPECT_FALSE(logs.lines().join(u'\n').contains(u"s3cr3t"_s));
}

INSTANTIATE_TEST_SUITE_P(Statuses, StompRefusedHandshakeTest, ::testing::Values(401, 403, 500));

TEST_F(StompClientTest, NothingListeningIsASocketErrorThenDisconnected) {
  // Bound for a moment to learn a free port and then closed, so the client's attempt meets a port
  // where nobody listens and is refused at once instead of timing out.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();

  auto client = makeClient();
  client->open(QNetworkRequest(QUrl(u"ws://127.0.0.1:%1/ws/taxpayer"_s.arg(port))));
  ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));
  ASSERT_EQ(events.errors.size(), 1);
  EXPECT_EQ(events.errors[0].kind, StompError::Kind::socket);
  EXPECT_EQ(events.errors[0].socketError, QAbstractSocket::ConnectionRefusedError);
}

// Peers on loopback that accept a connection and then say nothing: one at
// the WebSocket handshake, one after it (it never answers CONNECT).
class SilentPeer {
 public:
  virtual ~SilentPeer() = default;
  virtual QString url() const = 0;
  // The client got as far as this peer lets it.
  virtual bool reached() const = 0;
};

class SilentTcpPeer final : public SilentPeer {
 public:
  SilentTcpPeer() { server_.listen(QHostAddress::LocalHost); }
  QString url() const override { return u"ws://127.0.0.1:%1/ws/taxpayer"_s.arg(server_.serverPort()); }
  // Nothing takes the connection off the queue, so this stays true once the client has connected.
  // The client's upgrade request is never answered, which leaves it waiting in the WebSocket
  // handshake.
  bool reached() const override { return server_.hasPendingConnections(); }

 private:
  QTcpServer server_;
};

class SilentWebSocketPeer final : public SilentPeer {
 public:
  SilentWebSocketPeer() : server_(u"silent"_s, QWebSocketServer::NonSecureMode) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QWebSocketServer::newConnection, [this] {
      // One signal may stand for several waiting connections; nextPendingConnection returns null
      // when none are left, which ends the loop.
      while (QWebSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(&server_);  // the server hands its sockets over without owning them
        QObject::connect(socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
          // Counting the CONNECT frame rather than the socket proves that the client finished the
          // WebSocket handshake and now waits for CONNECTED.
          if (text.startsWith(u"CONNECT\n"_s)) connects_ += 1;
        });
      }
    });
  }
  QString url() const override { return u"ws://127.0.0.1:%1/ws/taxpayer"_s.arg(server_.serverPort()); }
  bool reached() const override { return connects_ > 0; }

 private:
  QWebSocketServer server_;
  int connects_ = 0;
};

TEST_F(StompClientTest, GivesUpAConnectThatGetsNoConnectedFrame) {
  std::vector<std::pair<const char*, std::unique_ptr<SilentPeer>>> peers;
  peers.emplace_back("silent after accepting the socket", std::make_unique<SilentTcpPeer>());
  peers.emplace_back("silent after the handshake", std::make_unique<SilentWebSocketPeer>());
  for (auto& entry : peers) {
    const char* name = entry.first;
    SilentPeer* peer = entry.second.get();
    // Clears what the previous peer's client reported; otherwise the wait and the counts of 1
    // below would be wrong for the second peer.
    events = {};
    auto client = makeClient();
    client->open(QNetworkRequest(QUrl(peer->url())));
    ASSERT_TRUE(waitFor([&] { return peer->reached(); })) << name;

    // With the limit of 20 s, this moves to 19,999 ms, where the client must still be trying; the
    // next millisecond reaches the limit. The peer was awaited first, so the client is already
    // stuck at the intended stage when time moves.
    clock.advance(StompClient::Options{}.connectTimeout - 1ms);
    EXPECT_EQ(client->state(), StompClient::State::connecting) << name;
    clock.advance(1ms);
    // Checked without waiting: the timeout closes the client and emits its signals within
    // clock.advance.
    EXPECT_EQ(client->state(), StompClient::State::disconnected) << name;
    EXPECT_EQ(events.disconnected, 1) << name;
    ASSERT_EQ(events.errors.size(), 1) << name;
    EXPECT_EQ(events.errors[0].kind, StompError::Kind::timeout) << name;
    EXPECT_EQ(events.errors[0].message,
              u"El servidor no completó la conexión STOMP en 20 s; se abandona el intento."_s) << name;
  }
}

TEST_F(StompClientTest, TheConnectTimeoutEndsWithTheConnectedFrame) {
  auto client = makeClient();
  connect(*client);
  // Three times the limit, so a connect timer left running after CONNECTED would have fired. That
  // no delay is pending afterwards holds only because makeClient turned the heart-beats off.
  clock.advance(StompClient::Options{}.connectTimeout * 3);
  EXPECT_TRUE(client->isConnected());
  EXPECT_TRUE(events.errors.isEmpty());
  EXPECT_TRUE(clock.pendingDelays().isEmpty());
}

TEST(StompHeartBeatTest, NegotiatesEachDirection) {
  struct Case {
    std::chrono::milliseconds ours, theirs, expected;
  };
  // The slower of the two periods wins, so 20 ms against 80 ms gives 80 ms whichever side offers
  // it. Zero on either side means that it cannot or does not want to take part, and turns the
  // direction off.
  for (const Case& c : {Case{20ms, 80ms, 80ms}, Case{80ms, 20ms, 80ms}, Case{0ms, 50ms, 0ms}, Case{50ms, 0ms, 0ms}}) {
    EXPECT_EQ(StompClient::negotiate(c.ours, c.theirs), c.expected) << c.ours.count() << "," << c.theirs.count();
  }
}

TEST_F(StompClientTest, SendsHeartBeatsAtTheNegotiatedRate) {
  stomp->setHeartBeat(0, 80);  // the server wants a beat every 80 ms; the client offers 20
  auto client = makeClient(20ms, 0ms);
  connect(*client);
  EXPECT_EQ(client->outgoingHeartBeat(), 80ms);
  EXPECT_EQ(client->incomingHeartBeat(), 0ms);

  // Twenty steps of 20 ms make 400 ms, and one beat every 80 ms gives the 5 expected below.
  // Sending at the client's own offer of 20 ms would give 20.
  for (int step = 0; step < 20; ++step) clock.advance(20ms);
  // The beats travel on the same ordered connection as this SUBSCRIBE, so once it arrives they can
  // be counted.
  syncWithServer(*client);
  EXPECT_EQ(stomp->heartBeatTimes().size(), 5);
}

TEST_F(StompClientTest, SendsNoHeartBeatsWhenTheServerWantsNone) {
  stomp->setHeartBeat(0, 0);
  auto client = makeClient(20ms, 0ms);
  connect(*client);
  // Enough time for 50 beats at the offered 20 ms, so ignoring the server's zero would show.
  clock.advance(1000ms);
  syncWithServer(*client);
  EXPECT_TRUE(stomp->heartBeatTimes().isEmpty());
}

TEST_F(StompClientTest, ClosesAConnectionSilentForTwiceTheServersPeriod) {
  // The server promises a beat every 30 ms but sends none, so the silence allowed is 2 × 30 = 60
  // ms.
  stomp->setHeartBeat(30, 0, /*sendsBeats=*/false);
  auto client = makeClient(0ms, 30ms);
  int received = 0;
  connect(*client);
  ASSERT_EQ(client->incomingHeartBeat(), 30ms);
  client->subscribe(kTopic, [&](const StompFrame&) { ++received; });
  ASSERT_TRUE(waitFor([&] { return stomp->received(u"SUBSCRIBE"_s).size() == 1; }));

  clock.advance(50ms);
  stomp->publish(kTopic, "x");  // inbound data counts as life
  // The message has to be handled before the clock moves on, since its arrival at 50 ms restarts
  // the count of silence. The limit moves from 60 to 110 ms: at 109 the client is still connected,
  // at 110 it closes.
  ASSERT_TRUE(waitFor([&] { return received == 1; }));
  clock.advance(59ms);
  EXPECT_TRUE(client->isConnected());
  EXPECT_EQ(events.disconnected, 0);
  clock.advance(1ms);
  EXPECT_EQ(events.disconnected, 1);
  EXPECT_EQ(client->state(), StompClient::State::disconnected);
}

TEST_F(StompClientTest, DisconnectWaitsForItsReceipt) {
  auto client = makeClient();
  connect(*client);
  client->disconnectFromServer();
  EXPECT_EQ(client->state(), StompClient::State::disconnecting);
  // The clock never moves in this test, so the end comes from the server's side of the exchange
  // and not from a timer on that clock.
  ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));
  ASSERT_EQ(stomp->received(u"DISCONNECT"_s).size(), 1);
  EXPECT_FALSE(stomp->received(u"DISCONNECT"_s).first().header(u"receipt"_s).isEmpty());
  EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(StompClientTest, MalformedServerFrameIsAProtocolErrorAndClosesTheConnection) {
  auto client = makeClient();
  connect(*client);
  // The header value ends in a backslash and a t, which STOMP 1.2 does not define as an escape;
  // the client must reject the frame rather than pass the text on.
  stomp->sendRaw("MESSAGE\nsubscription:x\\t\n\n\0"_ba);
  ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));
  ASSERT_EQ(events.errors.size(), 1);
  EXPECT_EQ(events.errors[0].kind, StompError::Kind::protocol);
  EXPECT_TRUE(events.errors[0].message.contains(u"secuencia de escape no definida"_s));
}

TEST_F(StompClientTest, RefusesToSubscribeOrSendBrokenHeadersBeforeConnecting) {
  auto client = makeClient();
  EXPECT_THROW(client->subscribe(kTopic, [](const StompFrame&) {}), StateError);
  // The line feed in the value would add a login header of its own to the CONNECT frame. open has
  // to throw before it changes any state, so the client can still be opened afterwards.
  EXPECT_THROW(client->open(request(), {{u"Authorization"_s, u"Bearer x\nlogin:y"_s}}), ArgumentError);
  EXPECT_EQ(client->state(), StompClient::State::disconnected);
}

TEST_F(StompClientTest, LogsNeverCarryTheToken) {
  testing::LogCapture logs;
  auto client = makeClient();
  // Blanks and quotes in the token do not end its masking early.
  client->open(request(u"s3cr3t with'blanks\"and quotes"_s), {{u"Authorization"_s, u"Bearer s3cr3t"_s}});
  ASSERT_TRUE(waitFor([&] { return client->isConnected(); }));
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return events.disconnected == 1; }));

  const QString all = logs.lines().join(u'\n');
  // Shows that the address really was logged; without this, the checks below would also pass on an
  // empty log.
  EXPECT_TRUE(all.contains(u"access_token=***"_s)) << all.toStdString();
  // The last two words come after a blank and a quote in the token, so they would appear if
  // masking stopped at either.
  for (const QString& part : {u"s3cr3t"_s, u"blanks"_s, u"quotes"_s}) {
    EXPECT_FALSE(all.contains(part)) << all.toStdString();
  }
}

TEST(StompHandshakeStatusTest, ReadsTheStatusFromQtsErrorText) {
  EXPECT_EQ(handshakeStatusFromErrorText(u"QWebSocketPrivate::processHandshake: Unhandled http status code: 401 "
                                         "(Unauthorized)."_s),
            401);
  EXPECT_EQ(handshakeStatusFromErrorText(u"Handshake failed, HTTP status code 403"_s), 403);
  EXPECT_EQ(handshakeStatusFromErrorText(u"Connection refused"_s), std::nullopt);
  // Four digits are not an HTTP status: the reader must give nothing rather than take the first
  // three as 401.
  EXPECT_EQ(handshakeStatusFromErrorText(u"status code: 4011"_s), std::nullopt);
}

}  // namespace
}  // namespace tallora
