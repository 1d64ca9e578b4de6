// ApiClient (interceptors, headers, JSON decoding) against a raw
// QNetworkAccessManager GET of the same address on the loopback sandbox:
// N sequential GETs of /health each, alternately, several times; prints the
// median time per request of each and their ratio.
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
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <exception>
#include <memory>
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

bool rawGets(QNetworkAccessManager& manager, const QUrl& url, int requests) {
  for (int i = 0; i < requests; ++i) {
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    if (status != 200 || body.isEmpty()) {
      std::fprintf(stderr, "bench_api_client: raw GET: status %d (%s)\n", status, qPrintable(reply->errorString()));
      return false;
    }
  }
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
  parser.addOption({QStringLiteral("repeats"), QStringLiteral("Measurements of each."), QStringLiteral("n"),
                    QStringLiteral("7")});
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

  // Warm both up: connections open, first-use costs paid.
  if (!run(apiClientGets(api.client().get(), 20)) || !rawGets(manager, url, 20)) return 1;

  QList<double> clientUs, rawUs;
  for (int i = 0; i < repeats; ++i) {
    QElapsedTimer clock;
    clock.start();
    if (!run(apiClientGets(api.client().get(), requests))) return 1;
    clientUs << static_cast<double>(clock.nsecsElapsed()) / 1e3 / requests;
    clock.restart();
    if (!rawGets(manager, url, requests)) return 1;
    rawUs << static_cast<double>(clock.nsecsElapsed()) / 1e3 / requests;
  }
  std::printf("GET %s, %d sequential requests per measurement\n", qPrintable(url.toString()), requests);
  tallora::bench::printRatio("time per GET", "µs ", clientUs, rawUs, "ApiClient", "raw QNAM");
  return 0;
}
