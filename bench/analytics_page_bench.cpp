// The analytics page as an owner opens it, offscreen, against the sandbox API
// on loopback, signed in as the demo user (BENCH_EMAIL, BENCH_PASSWORD,
// BENCH_OTP) with the app's own sign-in.
//   - open to charts painted: from building the page of "/analytics" (with a
//     fresh analytics state, so its eleven series load) until the content
//     holding every chart has been painted with the loaded figures. Median,
//     fastest and slowest of the runs.
//   - longest stall: while the eleven series arrive one after another and the
//     page redraws, a timer ticking every few milliseconds records the
//     longest gap between its ticks (the longest the event loop could not
//     run), against the 16 ms of a frame.
// Run it after the sales benchmarks, so the series hold a thousand sales.
//   bench_analytics_page --base-url http://127.0.0.1:18190 [--runs N] [--tick-ms N]
#include "core/logging/debug_console.h"
#include "features/analytics/presentation/pages/analytics_page.h"
#include "features/analytics/presentation/providers/analytics_providers.h"
#include "features/analytics/presentation/widgets/analytics_body.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include "bench_stats.h"
#include "event_trace.h"
#include "pos_page_driver.h"

#include <QApplication>
#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

using namespace tallora;
using namespace tallora::bench;

// Signals the first paint of a widget after it is armed.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  void arm() { armed_ = true; painted_ = false; }
  bool painted() const { return painted_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (armed_ && event->type() == QEvent::Paint) painted_ = true;
    return false;
  }

 private:
  bool armed_ = false;
  bool painted_ = false;
};

struct Run {
  double openMs = 0;
  double longestGapMs = 0;
  // The UI thread's CPU time within its busiest gap: what a loaded machine inflates less.
  double busiestGapCpuMs = 0;
};

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Run openOnce(ProviderContainer& container, QWidget& root, int tickMs) {
  container.invalidate(analyticsProvider);
  QElapsedTimer clock;
  clock.start();
  auto* page = new AnalyticsPage;
  root.layout()->addWidget(page);
  page->show();
  QWidget* list = page->body()->content()->scrollArea()->viewport();
  PaintWatch watch(list);

  double longestGap = 0;
  double busiestGap = 0;
  double cpuMark = threadCpuMs();
  QElapsedTimer sinceTick;
  sinceTick.start();
  QTimer ticker;
  ticker.setInterval(tickMs);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, elapsedMs(sinceTick));
    sinceTick.restart();
    const double cpu = threadCpuMs();
    busiestGap = std::max(busiestGap, cpu - cpuMark);
    cpuMark = cpu;
    static_cast<TracingApplication*>(qApp)->tick();
  });
  ticker.start();

  const auto notifier = container.read(analyticsProvider);
  const auto loaded = [&] { return notifier->state().kpis && !notifier->state().isLoading; };
  if (!runUntil(notifier.get(), &StateNotifierBase::changed, loaded)) throw std::runtime_error("the series did not load");
  if (notifier->state().hasError()) throw std::runtime_error(notifier->state().errorDescription().toStdString());
  watch.arm();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (watch.painted()) loop.quit();
  });
  poll.start(1);
  loop.exec();
  Run run{elapsedMs(clock), longestGap, busiestGap};
  ticker.stop();
  delete page;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  installQuietMessages();
  TracingApplication application(argc, argv);
  setDebugSink([](const QString&) {});
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The analytics page: open to charts painted, and event-loop stalls."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("base-url"), QStringLiteral("The sandbox's address."), QStringLiteral("url"),
                    QStringLiteral("http://127.0.0.1:18190")});
  parser.addOption({QStringLiteral("runs"), QStringLiteral("Openings measured."), QStringLiteral("n"), QStringLiteral("9")});
  parser.addOption({QStringLiteral("tick-ms"), QStringLiteral("The stall timer's interval."), QStringLiteral("ms"),
                    QStringLiteral("2")});
  parser.addOption({QStringLiteral("trace-over"),
                    QStringLiteral("Print on stderr the events of every stall this long."),
                    QStringLiteral("ms"), QStringLiteral("0")});
  parser.process(application);
  const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
  const int tickMs = qMax(1, parser.value(QStringLiteral("tick-ms")).toInt());

  try {
    DotEnv::loadFromString(QStringLiteral("API_BASE_URL=") + parser.value(QStringLiteral("base-url")));
    auto container = testing::appContainer();
    const AuthUser user = testing::awaitTask(
        container->read(loginUseCaseProvider)
            ->call({qEnvironmentVariable("BENCH_EMAIL"), qEnvironmentVariable("BENCH_PASSWORD")}));
    const Session session = testing::awaitTask(
        container->read(verifyOtpUseCaseProvider)->call({user.userId, qEnvironmentVariable("BENCH_OTP")}));
    testing::awaitTask(container->read(sessionServiceProvider)->saveSession(session));
    QWidget root;
    ProviderScope::bind(&root, container.get());
    AppTheme::apply(&root, AppTheme::light());
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    root.resize(1366, 768);
    root.show();

    application.traceStallsOver(parser.value(QStringLiteral("trace-over")).toDouble());
    openOnce(*container, root, tickMs);  // uncounted: first use of the fonts and chart code
    QList<double> open;
    QList<double> gaps;
    QList<double> busy;
    for (int i = 0; i < runs; ++i) {
      const Run run = openOnce(*container, root, tickMs);
      open << run.openMs;
      gaps << run.longestGapMs;
      busy << run.busiestGapCpuMs;
    }
    std::printf("open /analytics to charts painted  median %8.1f ms   fastest %8.1f ms   slowest %8.1f ms   (%d runs)\n",
                median(open), *std::min_element(open.begin(), open.end()), *std::max_element(open.begin(), open.end()),
                runs);
    const double longest = *std::max_element(gaps.begin(), gaps.end());
    std::printf("longest stall while the series arrive  %8.1f ms   goal 16.0 ms   ratio stall/goal %6.2f   (median %.1f ms)\n",
                longest, longest / 16.0, median(gaps));
    std::printf("UI thread's CPU time within one gap       %8.1f ms   (median %.1f ms)\n",
                *std::max_element(busy.begin(), busy.end()), median(busy));
    std::fflush(stdout);
    container.reset();
    DotEnv::clear();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_analytics_page: %s\n", error.what());
    return 1;
  }
  return 0;
}
