// The point of sale's page as a cashier drives it, offscreen, against the
// sandbox API on loopback, signed in as the demo user (BENCH_EMAIL,
// BENCH_PASSWORD, BENCH_OTP) with the app's own sign-in.
//   - scan to line on screen: a product code typed into the picker's field as
//     a barcode scanner does, then Enter; timed from the Enter until the new
//     line of the cart column is painted. A new sale is started whenever the
//     next line would fall below the column's visible part. The 95th
//     percentile against 16 ms, with the median and the longest.
//   - 1,000-line sale: the lines scanned one after another through the page,
//     the next code as soon as the previous line is in the sale, while a
//     timer ticking every few milliseconds records the longest gap between
//     its ticks (the longest the event loop could not run), against 12 ms,
//     well within a frame. Then the same while the automatic quote of the
//     whole sale comes back and is shown.
// Enough products of their own are created first through the catalogue's API,
// with codes no other run shares.
//   bench_pos_page --base-url http://127.0.0.1:18190 [--scans N] [--lines N] [--tick-ms N]
#include "core/logging/debug_console.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/product/presentation/providers/product_providers.h"

#include "bench_stats.h"
#include "event_trace.h"
#include "pos_page_driver.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QAbstractScrollArea>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <numeric>

namespace {

// The goals this page is held to: a scanned line on screen within a frame, and
// no stall of the event loop longer than 12 ms while a long sale is built.
constexpr double kScanGoalMs = 16;
constexpr double kSaleStallGoalMs = 12;

using namespace tallora;
using tallora::testing::awaitTask;

using namespace tallora::bench;

double percentile(QList<double> values, double share) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<qsizetype>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// The CPU time of the calling thread: on a loaded machine a gap also holds time the thread was not scheduled.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Tells when a line of the cart (the row named "item-<product id>", a row
// being given to whichever line is in view) is first painted: watches every
// row the cart's list has or gets.
class LinePaintWatch : public QObject {
  Q_OBJECT

 public:
  explicit LinePaintWatch(QWidget* list) {
    list->installEventFilter(this);
    for (QObject* child : list->children()) child->installEventFilter(this);
  }

  void expect(const QString& productId) { wanted_ = QStringLiteral("item-") + productId; }

 signals:
  void painted(QWidget* row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded) {
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (event->type() == QEvent::Paint && !wanted_.isEmpty() && watched->objectName() == wanted_) {
      wanted_.clear();
      emit painted(static_cast<QWidget*>(watched));
    }
    return false;
  }

 private:
  QString wanted_;
};

// The longest wait between the ticks of a timer of `tickMs`, from `start` to `stop`.
class StallMeter : public QObject {
 public:
  explicit StallMeter(int tickMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(tickMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
      const double gap = elapsedMs(clock_);
      clock_.restart();
      static_cast<TracingApplication*>(qApp)->tick(at_ ? QByteArray("line ") + QByteArray::number(at_()) : QByteArray());
      const double cpu = threadCpuMs();
      const double busy = cpu - cpuMark_;
      cpuMark_ = cpu;
      gaps_ << gap;
      busy_ << busy;
      if (gap > longest_) {
        longest_ = gap;
        longestAt_ = at_ ? at_() : 0;
      }
      if (busy > busiest_) {
        busiest_ = busy;
        busiestAt_ = at_ ? at_() : 0;
      }
    });
  }

  void start(std::function<int()> at) {
    at_ = std::move(at);
    gaps_.clear();
    busy_.clear();
    cpuMark_ = threadCpuMs();
    longest_ = 0;
    longestAt_ = 0;
    busiest_ = 0;
    busiestAt_ = 0;
    clock_.start();
    span_.start();
    timer_.start();
  }
  void stop() {
    timer_.stop();
    spanMs_ = elapsedMs(span_);
  }
  double spanMs() const { return spanMs_; }

  double longest() const { return longest_; }
  int longestAt() const { return longestAt_; }
  // Where the gap with the most CPU time in it ended.
  int busiestAt() const { return busiestAt_; }
  const QList<double>& gaps() const { return gaps_; }
  // The CPU time this thread spent in each gap: what the gap would be on an idle machine.
  const QList<double>& busy() const { return busy_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  QElapsedTimer span_;
  double spanMs_ = 0;
  std::function<int()> at_;
  QList<double> gaps_;
  QList<double> busy_;
  double cpuMark_ = 0;
  double longest_ = 0;
  int longestAt_ = 0;
  double busiest_ = 0;
  int busiestAt_ = 0;
};

void reportLatency(const char* what, const QList<double>& ms, double goalMs) {
  const double p95 = percentile(ms, 0.95);
  std::printf("%-34s p95 %9.3f ms   median %9.3f ms   max %9.3f ms   goal %6.1f ms   ratio p95/goal %6.3f   (%lld runs)\n",
              what, p95, bench::median(ms), ms.isEmpty() ? 0.0 : *std::max_element(ms.begin(), ms.end()), goalMs,
              p95 / goalMs, static_cast<long long>(ms.size()));
  std::fflush(stdout);
}

// `atWhat` names what the meter counted when the longest gap ended (none: not printed).
void reportStall(const char* what, const StallMeter& meter, double goalMs, const char* atWhat = nullptr) {
  const QList<double>& gaps = meter.gaps();
  const auto over = std::count_if(gaps.begin(), gaps.end(), [goalMs](double gap) { return gap >= goalMs; });
  const QList<double>& busy = meter.busy();
  const double busiest = busy.isEmpty() ? 0.0 : *std::max_element(busy.begin(), busy.end());
  const QByteArray at = atWhat ? QStringLiteral("; longest at %1 %2").arg(QLatin1String(atWhat)).arg(meter.longestAt()).toUtf8()
                               : QByteArray();
  const QByteArray busiestAt =
      atWhat ? QStringLiteral("; most at %1 %2").arg(QLatin1String(atWhat)).arg(meter.busiestAt()).toUtf8() : QByteArray();
  std::printf("%-34s max %9.3f ms   p99 %9.3f ms   goal %6.1f ms   ratio max/goal %6.3f   (%lld ticks in %.1f s, %lld of %.0f ms or more%s)\n"
              "%-34s max %9.3f ms   p99 %9.3f ms   of the thread's CPU time within one gap (%.0f ms in all%s)\n",
              what, meter.longest(), percentile(gaps, 0.99), goalMs, meter.longest() / goalMs,
              static_cast<long long>(gaps.size()), meter.spanMs() / 1000, static_cast<long long>(over), goalMs, at.constData(),
              "", busiest, percentile(busy, 0.99), std::accumulate(busy.begin(), busy.end(), 0.0),
              busiestAt.constData());
  std::fflush(stdout);
}

// Products of this run in the page's establishment, copied from one of the
// catalogue's, each with a code of its own that no name contains.
QStringList seedProducts(ProviderContainer& container, const QString& establishmentId, int count) {
  const auto products = container.read(productsProvider);
  if (products->state().products.isEmpty()) throw std::runtime_error("the establishment lists no products to copy");
  const Product model = awaitTask(products->getProduct(products->state().products.front().id));
  QString tag;
  for (int i = 0; i < 3; ++i) tag += QChar(u'A' + static_cast<char16_t>(QRandomGenerator::global()->bounded(26)));
  const auto create = container.read(createProductUseCaseProvider);
  QStringList codes;
  for (int i = 0; i < count; ++i) {
    CreateProductParams params;
    params.establishmentId = establishmentId;
    params.categoryId = model.categoryId;
    params.taxIvaId = model.taxIvaId;
    params.name = QStringLiteral("Artículo de prueba %1").arg(i + 1, 4, 10, QLatin1Char('0'));
    params.codeMain = QStringLiteral("Z%1%2").arg(tag).arg(i, 4, 10, QLatin1Char('0'));
    params.inventory = true;
    params.unit = QStringLiteral("UNIDAD");
    params.cost = 1.0 + i % 23;
    params.profitMargin = 25;
    awaitTask(create->execute(params));
    codes << params.codeMain;
  }
  return codes;
}

}  // namespace

int main(int argc, char** argv) {
  installQuietMessages();
  TracingApplication application(argc, argv);
  // The flow's diagnostic lines are built as in the app but not printed among the figures.
  setDebugSink([](const QString&) {});
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The point of sale's page: scan to line, and event-loop stalls."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("base-url"), QStringLiteral("The sandbox's address."), QStringLiteral("url"),
                    QStringLiteral("http://127.0.0.1:18190")});
  parser.addOption({QStringLiteral("scans"), QStringLiteral("Scans timed to the line on screen."), QStringLiteral("n"),
                    QStringLiteral("300")});
  parser.addOption({QStringLiteral("lines"), QStringLiteral("Lines of the big sale."), QStringLiteral("n"),
                    QStringLiteral("1000")});
  parser.addOption({QStringLiteral("tick-ms"), QStringLiteral("The stall timer's interval."), QStringLiteral("ms"),
                    QStringLiteral("2")});
  parser.addOption({QStringLiteral("trace-over"),
                    QStringLiteral("Print on stderr the events of every stall this long in the big sale."),
                    QStringLiteral("ms"), QStringLiteral("0")});
  parser.process(application);
  const int scans = qMax(1, parser.value(QStringLiteral("scans")).toInt());
  const int lines = qMax(1, parser.value(QStringLiteral("lines")).toInt());
  const int tickMs = qMax(1, parser.value(QStringLiteral("tick-ms")).toInt());

  std::unique_ptr<PosPageSession> session;
  try {
    session = std::make_unique<PosPageSession>(parser.value(QStringLiteral("base-url")));
    ProviderContainer* container = &session->container();
    PosPage* page = session->page();
    const auto flow = container->read(posFlowProvider);
    const auto pos = container->read(posProvider);
    PosInvoiceDetailsPanel* cart = page->desktopView()->detailsPanel();
    QLineEdit* field = cart->picker()->field();
    auto* scroll = cart->findChild<QAbstractScrollArea*>(QStringLiteral("posLines"));
    if (!scroll) throw std::runtime_error("the cart has no list of lines");

    QElapsedTimer seeding;
    seeding.start();
    const QStringList codes = seedProducts(*container, *flow->establishmentId(), std::max(scans, lines));
    std::fprintf(stderr, "bench_pos_page: %lld products created in %.1f s\n", static_cast<long long>(codes.size()),
                 elapsedMs(seeding) / 1000);
    // Each code's product id, learnt from the sale as it comes in.
    const auto lastProductId = [&] { return pos->state().draft->items.last().productId; };

    // ---- scan to line on screen ----
    QList<double> scanMs;
    double firstScanCpuMs = 0;
    QString failure;
    {
      // Gone with the block, so that the big sale's rows are not watched.
      LinePaintWatch watch(scroll->viewport());
      QEventLoop loop;
      QElapsedTimer clock;
      double cpuAtEnter = 0;
      int next = 0;
      std::function<void()> scanNext;
      auto* deadline = new QTimer(&loop);
      deadline->setSingleShot(true);
      deadline->setInterval(kWaitMs);
      QObject::connect(deadline, &QTimer::timeout, &loop, [&] {
        failure = QStringLiteral("no line on screen %1 ms after the Enter of %2").arg(kWaitMs).arg(codes[next]);
        loop.quit();
      });
      // The line's id is known once it is in the sale; its first paint ends the scan.
      const auto subscription = container->listenState(posProvider, [&](const PosState&) {
        if (deadline->isActive() && pos->state().draft->items.size() > 0) watch.expect(lastProductId());
      });
      QObject::connect(&watch, &LinePaintWatch::painted, &loop, [&](QWidget* row) {
        if (!deadline->isActive()) return;
        scanMs << elapsedMs(clock);
        if (next == 0) firstScanCpuMs = threadCpuMs() - cpuAtEnter;
        deadline->stop();
        ++next;
        // The next line would not be seen: a new sale first.
        const bool full = row->geometry().bottom() + row->height() > scroll->viewport()->height();
        if (full) flow->newSale();
        QTimer::singleShot(0, &loop, scanNext);
      });
      scanNext = [&] {
        if (next >= scans) {
          loop.quit();
          return;
        }
        typeText(field, codes[next]);
        deadline->start();
        clock.start();
        cpuAtEnter = threadCpuMs();
        typeKey(field, Qt::Key_Return);
      };
      QTimer::singleShot(0, &loop, scanNext);
      loop.exec();
    }
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
    std::printf("scan to line on screen, against the sandbox on loopback:\n");
    reportLatency("  Enter to the line painted", scanMs, kScanGoalMs);
    // The page's first line: the cart's list is shown for the first time.
    std::printf("  the first sale's first line       %9.3f ms   (UI thread's CPU %.3f ms)\n", scanMs.front(), firstScanCpuMs);

    // ---- a 1,000-line sale ----
    flow->newSale();
    const PosCustomerResolution consumer = awaitTask(flow->resolveFinalConsumer());
    const bool quotable = consumer.type == PosCustomerResolutionType::found;
    if (!quotable) {
      std::fprintf(stderr, "bench_pos_page: no final consumer (%s); the sale is not quoted\n",
                   qPrintable(consumer.message.value_or(QString())));
    }
    StallMeter meter(tickMs);
    const auto lineCount = [&] { return static_cast<int>(pos->state().draft->items.size()); };
    {
      QEventLoop loop;
      int next = 0;
      auto* deadline = new QTimer(&loop);
      deadline->setSingleShot(true);
      deadline->setInterval(kWaitMs);
      QObject::connect(deadline, &QTimer::timeout, &loop, [&] {
        failure = QStringLiteral("line %1 not in the sale %2 ms after its Enter").arg(next + 1).arg(kWaitMs);
        loop.quit();
      });
      const auto scanNext = [&] {
        if (next >= lines) {
          loop.quit();
          return;
        }
        typeText(field, codes[next]);
        deadline->start();
        typeKey(field, Qt::Key_Return);
      };
      const auto subscription = container->listenState(posProvider, [&](const PosState&) {
        if (!deadline->isActive() || lineCount() <= next) return;
        deadline->stop();
        ++next;
        QTimer::singleShot(0, &loop, scanNext);
      });
      meter.start(lineCount);
      application.traceStallsOver(parser.value(QStringLiteral("trace-over")).toDouble());
      QTimer::singleShot(0, &loop, scanNext);
      loop.exec();
      meter.stop();
      application.traceStallsOver(0);
    }
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
    std::printf("a sale of %d lines built through the page:\n", lines);
    reportStall("  longest event-loop stall", meter, kSaleStallGoalMs, "line");

    if (quotable) {
      // The automatic quote of the whole sale, from the last line until its totals are shown.
      meter.start([] { return 0; });
      application.traceStallsOver(parser.value(QStringLiteral("trace-over")).toDouble());
      const bool quoted = runUntil(pos.get(), &StateNotifierBase::changed, [&] {
        return pos->state().quote.has_value() && !pos->state().isQuoting;
      });
      QEventLoop settle;
      QTimer::singleShot(100, &settle, &QEventLoop::quit);
      settle.exec();
      meter.stop();
      application.traceStallsOver(0);
      if (quoted) {
        reportStall("  ... then while it is quoted", meter, kSaleStallGoalMs);
      } else {
        std::fprintf(stderr, "bench_pos_page: the sale of %d lines was not quoted: %s\n", lines,
                     qPrintable(pos->state().errorMessage.value_or(QStringLiteral("(no error)"))));
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_pos_page: %s\n", error.what());
    return 1;
  }
  return 0;
}

#include "pos_page_bench.moc"
