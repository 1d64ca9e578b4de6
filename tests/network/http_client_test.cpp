/*
 * Exercises the HTTP client over real sockets against a local sandbox: how requests are encoded,
 * how replies are decoded, how each failure is classified, and how streamed replies and
 * interceptors behave. Ordinary tests await one request and inspect the reply or error. Stream
 * tests hold both ends, writing through `stream` on the server side and reading through the reply
 * on the client side, so the fixture keeps the server end after the route handler returns. The
 * order of sends, waits and reads is part of what they test.
 */
#include "core/network/http/http_client.h"
#include "core/network/http/http_stream.h"
#include "core/network/http/http_transport_error.h"
#include "core/network/http/line_buffer.h"
#include "core/network/path_segment.h"
#include "sandbox_api/sandbox_stream.h"
#include "support/await_task.h"
#include "qt_printers.h"
#include "support/sandbox_fixture.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::waitFor;
using Kind = HttpTransportError::Kind;

// Runs `task`, which must fail with a transport error, and returns that error.
HttpTransportError transportErrorOf(QCoro::Task<HttpResponse> task) {
  // Other exception types are not caught here and fail the test by themselves.
  try {
    awaitTask(std::move(task));
  } catch (const HttpTransportError& error) {
    return error;
  }
  // Reached only when the request succeeded. The returned error is a filler; the test has already
  // been marked as failed.
  ADD_FAILURE() << "no transport error";
  return HttpTransportError(Kind::unknown, {}, {});
}

class HttpClientTest : public testing::SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    // Sends back what arrived, so a test can compare it with what it meant to send.
    sandbox->route("POST", "/sandbox/echo", [](const sandbox::SandboxRequest& request) {
      return sandbox::ok(QJsonObject{{"body", QJsonDocument::fromJson(request.body).object()},
                                     {"query", request.query.toString(QUrl::FullyDecoded)},
                                     {"contentType", request.header("Content-Type")}});
    });
    // The decoded path parameter is returned; a value split over two segments would not match this
    // route.
    sandbox->route("GET", "/sandbox/echo/:value", [](const sandbox::SandboxRequest& request) {
      return sandbox::ok(QJsonObject{{"value", request.params.value(0)}});
    });
    sandbox->route("GET", "/sandbox/teapot", [](const sandbox::SandboxRequest&) {
      return sandbox::SandboxResponse{418, "short and stout", "text/plain"};
    });
    sandbox->route("POST", "/sandbox/upload", [](const sandbox::SandboxRequest& request) {
      return sandbox::ok(QJsonObject{{"size", request.body.size()}});
    });
    // The responder is moved into the fixture so that the connection stays open after this handler
    // returns and the test decides when to write, finish or abort.
    sandbox->streamRoute("GET", "/sandbox/stream", [this](const sandbox::SandboxRequest&, QHttpServerResponder&& r) {
      stream = std::make_unique<sandbox::SandboxStream>(std::move(r));
    });
    // Five seconds is only a backstop; tests about limits set their own shorter value on the
    // request.
    client = std::make_unique<HttpClient>(HttpClientOptions{
        .baseUrl = sandbox->baseUrl(),
        .connectTimeout = 5s,
        .sendTimeout = 5s,
        .receiveTimeout = 5s,
        .headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}}});
  }

  // Opens the streamed route and waits until the sandbox holds its end.
  std::shared_ptr<HttpStream> openStream() {
    HttpRequestOptions options;
    options.replyType = HttpReplyType::stream;
    // For a streamed reply the task ends once the headers are in; the body is still to come and is
    // read from `response.stream`.
    HttpResponse response = awaitTask(client->get("/sandbox/stream", options));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_TRUE(stream && stream->isOpen());
    return response.stream;
  }

  // Waits until some of what the sandbox wrote arrived (more than `before`
  // bytes wait unread, or the stream refused them and closed), so what follows
  // comes as a chunk of its own; the assertions hold however the bytes are split.
  static void deliver(const HttpStream& reply, qsizetype before) {
    // ASSERT_TRUE needs a function that returns void and leaves only this helper, so after a
    // failure the calling test still runs on.
    ASSERT_TRUE(waitFor([&] { return reply.bufferedBytes() > before || reply.isClosed(); }));
  }

  std::unique_ptr<HttpClient> client;
  // Empty until the stream route is called, and replaced on each call.
  std::unique_ptr<sandbox::SandboxStream> stream;
};

TEST_F(HttpClientTest, SendsJsonQueryAndDefaultHeadersAndDecodesTheReply) {
  HttpRequestOptions options;
  // The value holds a space and the characters "+", "&" and "=", which would change the query's
  // meaning if they were not escaped.
  options.query = {{"q", "a b+c&d=é"}};
  // Set in lower case while the default is written "Accept": header names match without regard to
  // case, so this replaces the default instead of adding a second value.
  options.headers.set("accept", "application/json;v=2");  // the request's own header wins over the default
  HttpResponse response = awaitTask(client->post("/sandbox/echo", QJsonObject{{"name", "Ana"}}, options));

  EXPECT_EQ(response.statusCode, 200);
  const QJsonObject data = response.requireJsonObject()["data"].toObject();
  EXPECT_EQ(data["body"].toObject()["name"].toString(), "Ana");
  EXPECT_EQ(data["query"].toString(), "q=a b+c&d=é");
  EXPECT_EQ(data["contentType"].toString(), "application/json");
  EXPECT_EQ(sandbox->requests().back().header("Accept"), "application/json;v=2");
}

TEST_F(HttpClientTest, PathSegmentsCarryAnyValueAsOneSegment) {
  // Unescaped, "a/b" would be two segments, "../x" would climb out of the path and "?q=1#f" would
  // start a query and a fragment. Each must arrive as one unchanged value.
  for (const QString value : {"a/b", "../x", "?q=1#f", "100%", "José Núñez", "1792146739001"}) {
    HttpResponse response = awaitTask(client->get("/sandbox/echo/" + encodePathSegment(value)));
    EXPECT_EQ(response.requireJsonObject()["data"].toObject()["value"].toString(), value);
  }
  // One or two dots are path steps in a URL, and a percent-encoded dot means the same as a plain
  // one, so no encoding can carry them as a value. They are refused instead.
  for (const QString value : {"", ".", ".."}) {
    EXPECT_THROW(encodePathSegment(value), ArgumentError) << value.toStdString();
  }
}

TEST_F(HttpClientTest, ErrorStatusFailsWithTheReplyAttachedButNotInItsText) {
  const HttpTransportError error = transportErrorOf(client->get("/sandbox/teapot"));

  EXPECT_EQ(error.kind(), Kind::badResponse);
  // The error keeps the reply for code that wants it, while its text form, which may end up in
  // logs, shows neither the body nor the request's headers.
  ASSERT_TRUE(error.response());
  EXPECT_EQ(error.response()->statusCode, 418);
  EXPECT_EQ(error.response()->text(), "short and stout");
  EXPECT_FALSE(error.response()->hasJson());
  EXPECT_EQ(error.message(), "El servidor respondió con un error (HTTP 418).");
  EXPECT_FALSE(error.toString().contains("stout"));
  EXPECT_FALSE(error.toString().contains("application/json"));
}

TEST_F(HttpClientTest, TimeoutsConnectionFailuresAndCancellationHaveTheirKinds) {
  sandbox->setFault("/sandbox/hang", sandbox::Fault::hang);
  HttpRequestOptions quick;
  quick.receiveTimeout = 100ms;
  const HttpTransportError timeout = transportErrorOf(client->get("/sandbox/hang", quick));
  EXPECT_EQ(timeout.kind(), Kind::timeout);
  EXPECT_EQ(timeout.message(), "Tiempo de espera agotado esperando la respuesta del servidor.");

  // A port that was just bound and released has no listener, so the connection is refused at once
  // instead of timing out.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  HttpClient nowhere(HttpClientOptions{.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port)});
  const HttpTransportError refused = transportErrorOf(nowhere.get("/health"));
  EXPECT_EQ(refused.kind(), Kind::connection);
  EXPECT_EQ(refused.message(), "No se pudo conectar con el servidor. Verifica tu conexión a internet.");
  EXPECT_FALSE(refused.response());

  HttpRequestOptions cancellable;
  cancellable.cancelToken = std::make_shared<HttpCancelToken>();
  // Fires while the request hangs and long before the five-second limit, so the failure can only
  // come from the cancellation. The token is also the timer's context object: if it were destroyed
  // first, the call would be dropped.
  QTimer::singleShot(50, cancellable.cancelToken.get(), &HttpCancelToken::cancel);
  const HttpTransportError cancelled = transportErrorOf(client->get("/sandbox/hang", cancellable));
  EXPECT_EQ(cancelled.kind(), Kind::cancel);
  EXPECT_EQ(cancelled.message(), "La solicitud fue cancelada.");
}

// Each chunk of a slow reply restarts its receive limit: only a quiet spell as
// long as the limit times out, however long the whole reply takes.
TEST_F(HttpClientTest, AReplyThatKeepsComingOutlivesItsReceiveLimitAQuietOneDoesNot) {
  HttpRequestOptions slow;
  slow.replyType = HttpReplyType::bytes;
  slow.receiveTimeout = 300ms;
  int chunks = 0;
  // Number of chunks to send before falling silent. The timer callback reads it by reference, so
  // the two halves of the test share one feeder.
  int quietAfter = 0;
  QTimer feeder;
  feeder.setInterval(50);
  QObject::connect(&feeder, &QTimer::timeout, [&] {
    // The feeder starts before the request does, so ticks may come before the sandbox has a stream
    // to write to; they are not counted as chunks.
    if (!stream) return;
    // After the last chunk the feeder stops. Only the 14-chunk run finishes the reply; the 2-chunk
    // run leaves it open and silent, which is what has to time out.
    if (chunks == quietAfter) {
      feeder.stop();
      if (quietAfter == 14) stream->finish();
      return;
    }
    ++chunks;
    stream->send("x");
  });

  quietAfter = 14;  // about 700 ms in all, more than twice the limit
  feeder.start();
  // All 14 bytes must arrive although the reply takes longer than 300 ms, because the gaps of
  // about 50 ms stay below the limit.
  EXPECT_EQ(awaitTask(client->get("/sandbox/stream", slow)).body, QByteArray(14, 'x'));

  // The old stream has to go first; otherwise the feeder would count and send its chunks on the
  // finished reply instead of waiting for the new one.
  stream.reset();
  chunks = 0;
  quietAfter = 2;
  feeder.start();
  const HttpTransportError quiet = transportErrorOf(client->get("/sandbox/stream", slow));
  EXPECT_EQ(quiet.kind(), Kind::timeout);
  EXPECT_EQ(quiet.message(), "Tiempo de espera agotado esperando la respuesta del servidor.");
  // Shows that the timeout came after data had arrived, not while waiting for the reply to begin.
  EXPECT_EQ(chunks, 2);
}

TEST_F(HttpClientTest, ASuccessWhoseBodyBreaksOffFailsInsteadOfReturningPartOfIt) {
  sandbox->route("GET", "/sandbox/cut", [](const sandbox::SandboxRequest&) {
    sandbox::SandboxResponse cut = sandbox::ok(QJsonObject{});
    // The status is a success, so only the broken body can make this request fail.
    cut.dropConnection = true;
    return cut;
  });
  HttpRequestOptions bytes;
  bytes.replyType = HttpReplyType::bytes;
  // Both the default and the raw form are tried: the cut must be noticed by the transport, since
  // raw bytes have no JSON parser that would stumble over a missing end.
  const HttpRequestOptions replies[] = {HttpRequestOptions{}, bytes};
  for (const HttpRequestOptions& options : replies) {
    const HttpTransportError cut = transportErrorOf(client->get("/sandbox/cut", options));
    EXPECT_EQ(cut.kind(), Kind::connection);
    EXPECT_EQ(cut.message(), "La respuesta del servidor llegó incompleta. Inténtalo de nuevo.");
  }
}

TEST_F(HttpClientTest, MultipartUploadReportsSendProgressUpToTheWholeBody) {
  // 512 KiB makes the body big enough for progress to matter; the checks below do not depend on
  // how many reports it produces.
  const QByteArray content(512 * 1024, 'x');
  QList<std::pair<qint64, qint64>> progress;
  HttpRequestOptions options;
  options.onSendProgress = [&progress](qint64 sent, qint64 total) { progress.append({sent, total}); };
  // The quotes in the file name would end the quoted `filename` value early, so they are sent as
  // %22.
  const HttpMultipartBody form{{{"ruc", "1792146739001"}}, {{"file", "firma \"1\".p12", content, "application/x-pkcs12"}}};

  HttpResponse response = awaitTask(client->post("/sandbox/upload", form, options));

  const sandbox::SandboxRequest& received = sandbox->requests().back();
  EXPECT_TRUE(received.header("Content-Type").startsWith("multipart/form-data; boundary="));
  EXPECT_TRUE(received.body.contains(content));
  EXPECT_TRUE(received.body.contains("name=\"ruc\"\r\n\r\n1792146739001"));
  EXPECT_TRUE(received.body.contains("filename=\"firma %221%22.p12\""));
  ASSERT_FALSE(progress.isEmpty());
  const qint64 total = progress.back().second;
  // The last report must say that everything was sent; stopping short would leave a progress bar
  // unfinished.
  EXPECT_EQ(progress.back().first, total);
  // The total covers the whole body, boundaries, part headers and the `ruc` field included, so it
  // exceeds the file's 524288 bytes and equals the size the sandbox received.
  EXPECT_GT(total, content.size());
  EXPECT_EQ(response.requireJsonObject()["data"].toObject()["size"].toInteger(), total);
  // Progress may repeat a value but never goes back.
  for (qsizetype i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
}

TEST_F(HttpClientTest, ByteRepliesAreNotDecoded) {
  HttpRequestOptions options;
  options.replyType = HttpReplyType::bytes;
  HttpResponse response = awaitTask(client->get("/health", options));
  EXPECT_FALSE(response.hasJson());
  // The bytes are valid JSON, so `hasJson` is false because of the requested reply type and not
  // because of the content.
  EXPECT_TRUE(QJsonDocument::fromJson(response.body).isObject());
  // Asking for JSON on a raw reply is an error, not an empty object.
  EXPECT_THROW(response.requireJsonObject(), FormatException);
}

TEST_F(HttpClientTest, StreamedLinesAreJoinedAcrossChunksAndEndCleanly) {
  std::shared_ptr<HttpStream> reply = openStream();

  stream->send("data: hel");
  // Makes sure the first half is already buffered, so the line really has to be joined from two
  // chunks.
  deliver(*reply, 0);
  auto first = reply->nextLine();  // waits: no line break yet
  stream->send("lo\r\n");
  // The CR LF pair is removed as one line break, leaving no stray CR at the end.
  EXPECT_EQ(awaitTask(std::move(first)), "data: hello");

  // UTF-8 writes this letter as C3 B1. Decoding chunk by chunk would turn each half into a
  // replacement character, so the bytes must be joined into a line before they are decoded.
  stream->send("data: \xc3");  // "ñ" split in the middle of its bytes
  deliver(*reply, 0);
  stream->send("\xb1\n\nevent: a\ndata: 1\n\nlast");
  EXPECT_EQ(awaitTask(reply->nextLine()), "data: ñ");
  // Blank lines are returned as empty strings, not skipped: in an event stream they mark the end
  // of an event.
  EXPECT_EQ(awaitTask(reply->nextLine()), "");
  EXPECT_EQ(awaitTask(reply->nextLine()), "event: a");
  EXPECT_EQ(awaitTask(reply->nextLine()), "data: 1");
  EXPECT_EQ(awaitTask(reply->nextLine()), "");

  // "last" has no line break, so only the end of the stream can release it; the read after that
  // gives the empty optional that marks the end.
  stream->finish();
  EXPECT_EQ(awaitTask(reply->nextLine()), "last");
  EXPECT_EQ(awaitTask(reply->nextLine()), std::nullopt);
}

TEST_F(HttpClientTest, StreamedChunksArriveAsSentAndALostConnectionEndsThePendingRead) {
  std::shared_ptr<HttpStream> reply = openStream();
  stream->send("one");
  // Read before "two" is sent, so the two chunks cannot merge on the way.
  EXPECT_EQ(awaitTask(reply->nextChunk()), "one");
  stream->send("two");
  EXPECT_EQ(awaitTask(reply->nextChunk()), "two");

  // The read waiting when the connection drops ends instead of hanging. Qt
  // reports the cut as an error, except when the socket is gone before it
  // reads again between two chunks: then it takes the cut for the end.
  auto pending = reply->nextLine();
  // Cuts the connection without the regular end that `finish` sends, while a read is waiting.
  stream->abort();
  try {
    EXPECT_EQ(awaitTask(std::move(pending)), std::nullopt);
  } catch (const HttpTransportError& error) {
    EXPECT_EQ(error.kind(), Kind::connection);
    EXPECT_EQ(error.message(), "La conexión con el servidor se interrumpió.");
  }
}

TEST_F(HttpClientTest, ClosingAStreamEndsPendingReadsAndDropsTheConnection) {
  std::shared_ptr<HttpStream> reply = openStream();
  // Nothing has been sent, so this read can only end through the close.
  auto pending = reply->nextLine();
  reply->close();
  EXPECT_EQ(awaitTask(std::move(pending)), std::nullopt);
  EXPECT_TRUE(reply->isClosed());
  // The server notices the closed connection only when its events are processed, so the check
  // keeps the event loop running for up to two seconds.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !stream->isOpen(); }, 2000));
}

TEST_F(HttpClientTest, DroppingTheLastReferenceClosesTheStreamEvenWithAReadPending) {
  std::shared_ptr<HttpStream> reply = openStream();
  auto pending = reply->nextLine();
  // The waiting read must not keep the stream alive, or a caller that drops its stream would leave
  // the connection open.
  reply.reset();
  EXPECT_EQ(awaitTask(std::move(pending)), std::nullopt);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !stream->isOpen(); }, 2000));
}

TEST_F(HttpClientTest, AnOverLongLineIsRefusedAndClosesTheStream) {
  std::shared_ptr<HttpStream> reply = openStream();
  stream->send("short\n");
  // A normal line first, to show that the limit applies to a single line and is not reached by an
  // ordinary one.
  EXPECT_EQ(awaitTask(reply->nextLine()), "short");

  auto pending = reply->nextLine();
  const QByteArray piece(8 * 1024, 'x');
  // No piece has a line break, so all of them build up one line of at most 10 x 8 KiB = 80 KiB.
  // The loop stops early once the sandbox sees the connection close.
  for (int i = 0; i < 10 && stream->isOpen(); ++i) {
    // Taken before the send, so the wait below needs new bytes to arrive and not just old ones to
    // be present.
    const qsizetype before = reply->bufferedBytes();
    stream->send(piece);
    deliver(*reply, before);
    // Memory stays bounded while the line grows: the buffer may pass the line limit by at most
    // three pieces, 24 KiB.
    EXPECT_LE(reply->bufferedBytes(), LineBuffer::kDefaultMaxLineBytes + 3 * piece.size());
  }
  // The oversized line reaches the waiting reader as a format error, not as a normal end, and what
  // was buffered is released.
  EXPECT_THROW(awaitTask(std::move(pending)), FormatException);
  EXPECT_TRUE(reply->isClosed());
  EXPECT_EQ(reply->bufferedBytes(), 0);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !stream->isOpen(); }, 2000));
}

// Records what it saw and can end requests or replace errors.
class ScriptedInterceptor : public HttpInterceptor {
 public:
  // The log belongs to the test and is shared between interceptors, which is how their relative
  // order becomes visible; it must outlive them.
  ScriptedInterceptor(QString name, QStringList* log, int hooks = allHooks)
      : name_(std::move(name)), log_(log), hooks_(hooks) {}

  // While set, the matching hook ends the chain with this response instead of passing on what it
  // received.
  std::optional<HttpResponse> resolveRequestWith;
  std::optional<HttpResponse> resolveErrorWith;

  int hooks() const override { return hooks_; }
  QCoro::Task<RequestInterception> onRequest(HttpRequestOptions options) override {
    *log_ << name_ + " request";
    // Appends to what is already there, so the header shows both the order of the interceptors and
    // that each one gets the options changed by the one before.
    options.headers.set("X-Seen-By", options.headers.value("X-Seen-By").value_or("") + name_);
    if (resolveRequestWith) co_return RequestInterception::resolve(*resolveRequestWith);
    co_return RequestInterception::next(std::move(options));
  }
  QCoro::Task<ResponseInterception> onResponse(HttpResponse response) override {
    *log_ << name_ + " response";
    co_return ResponseInterception::next(std::move(response));
  }
  QCoro::Task<ErrorInterception> onError(HttpTransportError error) override {
    *log_ << name_ + " error";
    if (resolveErrorWith) co_return ErrorInterception::resolve(*resolveErrorWith);
    co_return ErrorInterception::next(std::move(error));
  }

 private:
  QString name_;
  QStringList* log_;
  int hooks_;
};

TEST_F(HttpClientTest, InterceptorsRunInOrderAndCanEndARequest) {
  QStringList log;
  auto first = std::make_shared<ScriptedInterceptor>("A", &log);
  auto second = std::make_shared<ScriptedInterceptor>("B", &log);
  // Only the hooks an interceptor names are called.
  auto errorsOnly = std::make_shared<ScriptedInterceptor>("E", &log, HttpInterceptor::errors);
  // These two are placed between A and B, so their entries also show where a partial interceptor
  // takes its turn.
  auto repliesOnly = std::make_shared<ScriptedInterceptor>("R", &log, HttpInterceptor::replies);
  client->addInterceptor(first);
  client->addInterceptor(errorsOnly);
  client->addInterceptor(repliesOnly);
  client->addInterceptor(second);

  awaitTask(client->get("/health"));
  // Replies pass through in the order of registration, the same as requests, not in reverse. E is
  // missing because it takes errors only.
  EXPECT_EQ(log, QStringList({"A request", "B request", "A response", "R response", "B response"}));
  EXPECT_EQ(sandbox->requests().back().header("X-Seen-By"), "AB");

  log.clear();
  EXPECT_THROW(awaitTask(client->get("/sandbox/teapot")), HttpTransportError);
  // The 418 goes to the error hooks only; R and the response hooks of A and B stay silent.
  EXPECT_EQ(log, QStringList({"A request", "B request", "A error", "E error", "B error"}));

  log.clear();
  HttpResponse recovered;
  // A status that no route used here returns, so a 299 can only come from the interceptor.
  recovered.statusCode = 299;
  first->resolveErrorWith = recovered;
  EXPECT_EQ(awaitTask(client->get("/sandbox/teapot")).statusCode, 299);
  // Resolving an error turns the failure into a normal result and skips the rest of the chain:
  // neither E nor B sees the error, and no response hook runs.
  EXPECT_EQ(log, QStringList({"A request", "B request", "A error"}));

  log.clear();
  first->resolveRequestWith = recovered;
  // The first part of this test already requested /health, so the counter has to be cleared for
  // the check that nothing is sent.
  sandbox->resetHits();
  EXPECT_EQ(awaitTask(client->get("/health")).statusCode, 299);
  // Resolving in the request hook stops before B and before the network, and the response hooks
  // are not run on the supplied reply.
  EXPECT_EQ(log, QStringList({"A request"}));
  EXPECT_EQ(sandbox->hits("GET /health"), 0);
}

}  // namespace
}  // namespace tallora
