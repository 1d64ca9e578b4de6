// Memory over many sales through the point of sale's page, offscreen, against
// the sandbox API on loopback, signed in as the demo user (BENCH_EMAIL,
// BENCH_PASSWORD, BENCH_OTP) with the app's own sign-in. Each sale is a
// cashier's: the final consumer, three products scanned by code with Enter,
// the automatic quote, the checkout, then "Nueva venta" on the success view.
// After the warm-up sales, the heap in use and the resident memory are taken
// as the base; every `--every` sales a line prints how far both grew, and the
// last line their growth against the goal (5 % of the base).
//   bench_pos_sales --base-url http://127.0.0.1:18190 [--sales N] [--warmup N] [--every N]
#include "core/async/wake_signal.h"
#include "core/logging/debug_console.h"
#include "features/pos/presentation/views/pos_checkout_panel.h"
#include "features/pos/presentation/views/pos_customer_panel.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/views/pos_invoice_success.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/product/presentation/providers/product_providers.h"

#include "pos_page_driver.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <initializer_list>

namespace {

using namespace tallora;
using namespace tallora::bench;

constexpr double kGoalShare = 0.05;

struct Memory {
  double heapKiB = 0;      // bytes handed out by malloc and not freed
  double residentKiB = 0;  // VmRSS
};

Memory memoryNow() {
  Memory memory;
  const struct mallinfo2 info = mallinfo2();
  memory.heapKiB = static_cast<double>(info.uordblks + info.hblkhd) / 1024;
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmRSS:")) memory.residentKiB = line.mid(6).trimmed().split(' ').front().toDouble();
    }
  }
  return memory;
}

// One sale as a cashier makes it, each key or click coming from the event
// loop once the page has shown the outcome of the last: no nested loop holds
// what the page hands to deleteLater. Throws with what did not happen.
class SaleDriver {
 public:
  SaleDriver(ProviderContainer& container, PosDesktopView* view, QStringList codes)
      : pos_(container.read(posProvider)),
        flow_(container.read(posFlowProvider)),
        checkout_(container.read(posCheckoutProvider)),
        view_(view),
        field_(view->detailsPanel()->picker()->field()),
        codes_(std::move(codes)),
        change_(new WakeSignal(view)) {
    for (StateNotifierBase* notifier : std::initializer_list<StateNotifierBase*>{pos_.get(), flow_.get(), checkout_.get()}) {
      QObject::connect(notifier, &StateNotifierBase::changed, change_, &WakeSignal::wake);
    }
  }

  QCoro::Task<> sell() {
    // F4's action: the final consumer.
    view_->customerPanel()->finalConsumerButton()->click();
    co_await until([this] { return flow_->state().customer.has_value(); }, "the final consumer");

    for (int i = 0; i < codes_.size(); ++i) {
      typeText(field_, codes_[i]);
      typeKey(field_, Qt::Key_Return);
      co_await until([this, i] { return pos_->state().draft->items.size() == i + 1; }, "a scanned line");
    }
    co_await until([this] { return pos_->state().quote.has_value() && !pos_->state().isQuoting; }, "the quote");
    QPushButton* checkout = view_->checkoutPanel()->checkoutButton();
    co_await until([checkout] { return checkout->isEnabled(); }, "the checkout button");
    checkout->click();
    co_await until([this] { return view_->showsSuccess(); }, "the success view");

    view_->success()->newSaleButton()->click();
    co_await until([this] { return !view_->showsSuccess() && pos_->state().draft->items.isEmpty(); }, "a new sale");
  }

 private:
  QCoro::Task<> until(std::function<bool()> done, const char* what) {
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, change_, &WakeSignal::wake);
    patience.start(kWaitMs);
    while (!done()) {
      if (!patience.isActive()) {
        const QString error = pos_->state().errorMessage.value_or(checkout_->state().error.value_or(QString()));
        throw std::runtime_error(std::string("no ") + what + " within " + std::to_string(kWaitMs) + " ms" +
                                 (error.isEmpty() ? std::string() : ": " + error.toStdString()));
      }
      WakeSignal::Awaiter changed = change_->next();
      co_await changed;
    }
  }

  std::shared_ptr<PosNotifier> pos_;
  std::shared_ptr<PosFlowNotifier> flow_;
  std::shared_ptr<PosCheckoutNotifier> checkout_;
  PosDesktopView* view_;
  QLineEdit* field_;
  QStringList codes_;
  WakeSignal* change_;
};

// Three products of the establishment with a code of letters and digits, which typeText types.
QStringList scannableCodes(ProviderContainer& container) {
  const auto typeable = [](const QString& code) {
    return !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) {
      return c.isDigit() || (c.toUpper() >= u'A' && c.toUpper() <= u'Z');
    });
  };
  QStringList codes;
  for (const ProductSummary& row : container.read(productsProvider)->state().products) {
    const QString code = row.codeMain.trimmed();
    if (typeable(code) && !codes.contains(code)) codes << code;
    if (codes.size() == 3) break;
  }
  if (codes.size() < 3) throw std::runtime_error("the establishment lists fewer than three products with a code");
  return codes;
}

void printGrowth(const char* what, int sales, const Memory& base, const Memory& now, int since) {
  const double heap = now.heapKiB - base.heapKiB;
  const double resident = now.residentKiB - base.residentKiB;
  std::printf("%-18s %5d sales   heap in use %9.0f KiB (%+7.0f KiB, %+6.2f %%, %+7.2f KiB/sale)   "
              "resident %9.0f KiB (%+7.0f KiB, %+6.2f %%)   widgets %lld\n",
              what, sales, now.heapKiB, heap, 100 * heap / base.heapKiB, since > 0 ? heap / since : 0.0,
              now.residentKiB, resident, 100 * resident / base.residentKiB,
              static_cast<long long>(QApplication::allWidgets().size()));
  std::fflush(stdout);
}

QCoro::Task<> runSales(QString baseUrl, int sales, int warmup, int every) {
  PosPageSession session(baseUrl);
  SaleDriver driver(session.container(), session.page()->desktopView(), scannableCodes(session.container()));

  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < warmup; ++i) co_await driver.sell();
  const Memory base = memoryNow();
  std::printf("%d sales through the page (final consumer, three scans, quote, checkout, \"Nueva venta\"), "
              "after %d to warm up (%.1f s each):\n",
              sales, warmup, elapsedMs(clock) / 1000 / warmup);
  printGrowth("  after warm-up", 0, base, base, 0);
  for (int i = 1; i <= sales; ++i) {
    co_await driver.sell();
    if (i % every == 0 && i < sales) printGrowth("", i, base, memoryNow(), i);
  }
  const Memory now = memoryNow();
  printGrowth("  at the end", sales, base, now, sales);
  const double growth = (now.residentKiB - base.residentKiB) / base.residentKiB;
  std::printf("  resident growth %+.2f %%   goal %.1f %%   ratio growth/goal %6.3f\n", 100 * growth,
              100 * kGoalShare, growth / kGoalShare);
}

QCoro::Task<> drive(QString baseUrl, int sales, int warmup, int every, int* status, bool* finished) {
  try {
    co_await runSales(std::move(baseUrl), sales, warmup, every);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_pos_sales: %s\n", error.what());
    *status = 1;
  }
  *finished = true;
  QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
  installQuietMessages();
  QApplication application(argc, argv);
  // The flow's diagnostic lines are built as in the app but not printed among the figures.
  setDebugSink([](const QString&) {});
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Memory over many sales through the point of sale's page."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("base-url"), QStringLiteral("The sandbox's address."), QStringLiteral("url"),
                    QStringLiteral("http://127.0.0.1:18190")});
  parser.addOption({QStringLiteral("sales"), QStringLiteral("Sales measured after the warm-up."), QStringLiteral("n"),
                    QStringLiteral("1000")});
  parser.addOption({QStringLiteral("warmup"), QStringLiteral("Sales before the base is taken."), QStringLiteral("n"),
                    QStringLiteral("100")});
  parser.addOption({QStringLiteral("every"), QStringLiteral("Sales between two progress lines."), QStringLiteral("n"),
                    QStringLiteral("100")});
  parser.process(application);
  const int sales = qMax(1, parser.value(QStringLiteral("sales")).toInt());
  const int warmup = qMax(1, parser.value(QStringLiteral("warmup")).toInt());
  const int every = qMax(1, parser.value(QStringLiteral("every")).toInt());

  int status = 0;
  bool finished = false;
  // Runs until its first wait; the event loop drives the rest.
  QCoro::Task<> running = drive(parser.value(QStringLiteral("base-url")), sales, warmup, every, &status, &finished);
  if (!finished) application.exec();
  return status;
}
