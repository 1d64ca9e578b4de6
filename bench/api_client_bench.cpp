// ApiClient (interceptors, headers, JSON decoding) against a raw
// QNetworkAccessManager GET doing the same work on the loopback sandbox: the
// same headers sent (the JSON types, the device id and, signed in, the bearer
// token) and the reply decoded as JSON. N sequential GETs of /health each,
// several times, the two taking turns at going first; prints the median time
// per request of each and their ratio, signed out and signed in.
//   bench_api_client --base-url http://127.0.0.1:18190 [--requests N] [--repeats N]
#include "bench_stats.h"
#include "core/network/api_client.h"
#include "core/network/auth_interceptor.h"
#include "core/network/refresh_token_service.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "core/time/clock.h"
#include "platform/dotenv/dot_env.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace tallora;

const QString kPath = QStringLiteral("/health");

QCoro::Task<> noSynchronization() { co_return; }

// Runs the event loop until `task` ends; false when it failed.
bool run(QCoro::Task<> task) {
  struct Outcome {
    bool done = false;
    bool failed = false;
    QEventLoop loop;
  } outcome;
  auto runner = [](QCoro::Task<> inner, Outcome* out) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "bench_api_client: %s\n", error.what());
      out->failed = true;
    } catch (...) {
      out->failed = true;
    }
    out->done = true;
    out->loop.quit();
  };
  [[maybe_unused]] auto running = runner(std::move(task), &outcome);
  if (!outcome.done) outcome.loop.exec();
  return !outcome.failed;
}

QCoro::Task<> apiClientGets(HttpClient* client, int requests) {
  for (int i = 0; i < requests; ++i) {
    const HttpResponse reply = co_await client->get(kPath);
    if (reply.statusCode != 200) throw std::runtime_error("ApiClient: status " + std::to_string(reply.statusCode));
  }
}

// What ApiClient sends with every request of this bench.
struct SentHeaders {
  QString deviceId;
  std::optional<QString> accessToken;
};

// The GETs one after another inside one event loop, as ApiClient's run is, each reply read and decoded.
bool rawGets(QNetworkAccessManager& manager, const QUrl& url, const SentHeaders& sent, int requests) {
  QNetworkRequest request(url);
  request.setRawHeader("Content-Type", "application/json");
  request.setRawHeader("Accept", "application/json");
  request.setRawHeader("X-Device-Id", sent.deviceId.toUtf8());
  if (sent.accessToken) request.setRawHeader("Authorization", "Bearer " + sent.accessToken->toUtf8());
  QEventLoop loop;
  int answered = 0;
  bool failed = false;
  std::function<void()> next = [&] {
    QNetworkReply* reply = manager.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      const QJsonDocument body = QJsonDocument::fromJson(reply->readAll());
      reply->deleteLater();
      if (status != 200 || !body.isObject()) {
        std::fprintf(stderr, "bench_api_client: raw GET: status %d (%s)\n", status, qPrintable(reply->errorString()));
        failed = true;
        loop.quit();
      } else if (++answered == requests) {
        loop.quit();
      } else {
        // From the event loop, as an awaiting caller resumes: a request made inside the last one's
        // finished signal waits for its connection to be handed back.
        QMetaObject::invokeMethod(&loop, next, Qt::QueuedConnection);
      }
    });
  };
  next();
  loop.exec();
  return !failed;
}

// An access token as the server issues them, valid for a day: the interceptor reads its expiry.
QString accessTokenForADay() {
  const auto part = [](const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding |
                                                                          QByteArray::OmitTrailingEquals);
  };
  const qint64 expires = QDateTime::currentSecsSinceEpoch() + 24 * 3600;
  return QString::fromLatin1(part({{QStringLiteral("alg"), QStringLiteral("HS256")}}) + '.' +
                             part({{QStringLiteral("sub"), QStringLiteral("bench")}, {QStringLiteral("exp"), expires}}) +
                             ".c2lnbmF0dXJl");
}

// Both clients alternately, each first in every other measurement; the medians per GET in µs.
bool compare(HttpClient* client, QNetworkAccessManager& manager, const QUrl& url, const SentHeaders& sent, int requests,
             int repeats, const char* what) {
  // Warm both up: connections open, first-use costs paid.
  if (!run(apiClientGets(client, 20)) || !rawGets(manager, url, sent, 20)) return false;
  QList<double> clientUs, rawUs;
  for (int i = 0; i < repeats; ++i) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool clientNow = (turn == 0) == (i % 2 == 0);
      QElapsedTimer clock;
      clock.start();
      const bool ok = clientNow ? run(apiClientGets(client, requests)) : rawGets(manager, url, sent, requests);
      if (!ok) return false;
      (clientNow ? clientUs : rawUs) << static_cast<double>(clock.nsecsElapsed()) / 1e3 / requests;
    }
  }
  tallora::bench::printRatio(what, "µs ", clientUs, rawUs, "ApiClient", "raw QNAM");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("ApiClient against a raw QNetworkAccessManager GET."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("base-url"), QStringLiteral("The sandbox's address."), QStringLiteral("url"),
                    QStringLiteral("http://127.0.0.1:18190")});
  parser.addOption({QStringLiteral("requests"), QStringLiteral("GETs per measurement."), QStringLiteral("n"),
                    QStringLiteral("500")});
  // With 7 the median of one run moved by more than the 10 % it is held to.
  parser.addOption({QStringLiteral("repeats"), QStringLiteral("Measurements of each."), QStringLiteral("n"),
                    QStringLiteral("21")});
  parser.process(application);
  const QString baseUrl = parser.value(QStringLiteral("base-url"));
  const int requests = qMax(1, parser.value(QStringLiteral("requests")).toInt());
  const int repeats = qMax(1, parser.value(QStringLiteral("repeats")).toInt());

  DotEnv::loadFromString(QStringLiteral("API_BASE_URL=") + baseUrl);
  auto storage = std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>());
  RefreshApiClient refreshClient;
  auto refreshService = std::make_shared<RefreshTokenService>(refreshClient.client());
  auto interceptor = std::make_shared<AuthInterceptor>(storage, refreshService, &noSynchronization, systemClock());
  ApiClient api(interceptor);
  QNetworkAccessManager manager;
  const QUrl url(baseUrl + kPath);

  // The app has a device id from its first start; signed in, it also has an access token.
  SentHeaders sent{QStringLiteral("2f1c7a52-bench-device"), std::nullopt};
  if (!run(storage->saveDeviceId(sent.deviceId))) return 1;
  std::printf("GET %s, %d sequential requests per measurement, %d measurements of each\n", qPrintable(url.toString()),
              requests, repeats);
  if (!compare(api.client().get(), manager, url, sent, requests, repeats, "time per GET, signed out")) return 1;
  sent.accessToken = accessTokenForADay();
  if (!run(storage->saveAccessToken(*sent.accessToken))) return 1;
  if (!compare(api.client().get(), manager, url, sent, requests, repeats, "time per GET, signed in")) return 1;
  return 0;
}
