// The point of sale's product search answered by a server that ignores the
// page size: a reply of 10,000 rows for a request of 25, against the same
// search answered with one page. Offscreen, against a sandbox API of its own
// on loopback (its list reply is replaced for each search), signed in through
// the app's own sign-in. Each search's reply is held until the field's text
// has been sent; the time runs from its release until the first result tile
// is painted. The medians of both and their ratio, against a goal of 2 (the
// oversize reply costs its parsing, never a tile per row).
// Then the customer picker's identification search answered with 48,712
// customers (about 20 MB) against the sandbox's own answer of one: from the
// release until the picker shows the customer, and the longest the event
// loop went without turning meanwhile (a 1 ms timer's longest gap), against
// a goal of 50 ms: the window keeps answering while the reply is read.
// Then the invoices page's reload answered with 55,000 invoices (about
// 20 MB) for a page of 20, against a reply of one page: from the release
// until the page shows its 20 rows, and the longest the event loop went
// without turning meanwhile, against a goal of 100 ms (--trace-over MS
// prints what its longer stalls held).
//   bench_pos_large_reply [--rows N] [--customer-rows N] [--invoice-rows N] [--runs N] [--trace-over MS]
#include "core/async/detached.h"
#include "core/logging/debug_console.h"
#include "features/billing/invoice/presentation/pages/invoices_page.h"
#include "features/pos/presentation/views/pos_customer_panel.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/widgets/pos_customer_picker.h"
#include "features/pos/presentation/widgets/pos_customer_search.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/pos/presentation/widgets/pos_product_result_tile.h"
#include "features/product/presentation/providers/product_providers.h"
#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/routes.h"
#include "sandbox_api/sandbox_server.h"
#include "sandbox_api/sandbox_signin.h"
#include "sandbox_api/taxpayer_routes.h"

#include "bench_stats.h"
#include "event_trace.h"
#include "pos_page_driver.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

using namespace tallora;
using namespace tallora::bench;
using sandbox::SandboxCatalogue;

constexpr double kGoalRatio = 2.0;
constexpr double kGoalStallMs = 50;
constexpr double kGoalInvoiceStallMs = 100;

// The longest the event loop goes without turning, read by a 1 ms timer;
// with `traceOverMs`, what a longer gap held is printed.
class StallWatch {
 public:
  explicit StallWatch(double traceOverMs = 0) : traceOverMs_(traceOverMs) {
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(1);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, elapsedMs(sinceTick_));
      sinceTick_.start();
      if (auto* tracing = dynamic_cast<TracingApplication*>(QCoreApplication::instance())) tracing->tick();
    });
  }
  void start() {
    longest_ = 0;
    sinceTick_.start();
    ticker_.start();
    if (auto* tracing = dynamic_cast<TracingApplication*>(QCoreApplication::instance())) {
      tracing->traceStallsOver(traceOverMs_);
    }
  }
  double stop() {
    ticker_.stop();
    if (auto* tracing = dynamic_cast<TracingApplication*>(QCoreApplication::instance())) tracing->traceStallsOver(0);
    return longest_;
  }

 private:
  double traceOverMs_;
  QTimer ticker_;
  QElapsedTimer sinceTick_;
  double longest_ = 0;
};

// Runs the event loop until `done` says so, or the time is up.
bool waitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > kWaitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

// Tells when a result tile is first painted: watches every widget the list's
// viewport has or gets.
class TilePaintWatch : public QObject {
 public:
  explicit TilePaintWatch(QWidget* viewport) {
    viewport->installEventFilter(this);
    for (QObject* child : viewport->children()) child->installEventFilter(this);
  }
  void arm() { painted_ = false; }
  bool painted() const { return painted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded) {
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (event->type() == QEvent::Paint && qobject_cast<PosProductResultTile*>(watched)) {
      painted_ = true;
    }
    return false;
  }

 private:
  bool painted_ = true;
};

class LargeReplyRun {
 public:
  LargeReplyRun(sandbox::SandboxServer& server, ProviderContainer& container, PosProductPicker* picker)
      : catalogue_(SandboxCatalogue::of(server)),
        products_(container.read(productsProvider)),
        picker_(picker),
        path_(QStringLiteral("GET /products/establishment/") + SandboxCatalogue::kMainEstablishmentId),
        sample_(catalogue_->products(SandboxCatalogue::kMainEstablishmentId)
                    .first()
                    .value(QStringLiteral("id"))
                    .toString()),
        watch_(picker->results()->viewport()) {}

  // Milliseconds from the reply's release to the first tile painted.
  double firstPaint(int rows, const QString& text) {
    catalogue_->replyOnce(path_, catalogue_->oversizeProductPage(sample_, rows));
    catalogue_->holdReplies(path_);
    picker_->field()->setFocus();
    typeText(picker_->field(), text);
    if (!waitUntil([&] { return catalogue_->heldReplies(path_) == 1; })) throw std::runtime_error("no search was sent");
    catalogue_->stopHolding(path_);
    watch_.arm();
    QElapsedTimer clock;
    clock.start();
    catalogue_->releaseHeldReplies(path_);
    if (!waitUntil([&] { return watch_.painted(); })) throw std::runtime_error("no result was painted");
    const double ms = elapsedMs(clock);
    if (picker_->results()->count() > rows) throw std::runtime_error("more rows listed than answered");
    // Back to an empty field, its own list request answered. The results close
    // at once, before that request is even sent: waited for on the list itself,
    // else the next search's canned reply would answer it.
    typeKey(picker_->field(), Qt::Key_Escape);
    if (!waitUntil([&] {
          const ProductsState& list = products_->state();
          return picker_->captionText().isEmpty() && !list.search && !list.isBusy();
        })) {
      throw std::runtime_error("the search was not cleared");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
  }

 private:
  SandboxCatalogue* catalogue_;
  std::shared_ptr<ProductsNotifier> products_;
  PosProductPicker* picker_;
  QString path_;
  QString sample_;
  TilePaintWatch watch_;
};

// The customer picker's search of a seeded customer's identification, a
// different one each time: the list does not ask again for the search it
// shows.
class CustomerReplyRun {
 public:
  struct Figures {
    double shownMs = 0;  // release to the customer shown
    double stallMs = 0;  // the longest the event loop did not turn meanwhile
  };

  CustomerReplyRun(sandbox::SandboxServer& server, ProviderContainer& container, PosCustomerPicker* picker)
      : customers_(sandbox::SandboxCustomers::of(server)),
        flow_(container.read(posFlowProvider)),
        picker_(picker) {
    // Among the first rows of the oversize reply too, past the final
    // consumer, and typed as digits.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    for (qsizetype i = 1; i < std::min<qsizetype>(25, customers_->customers().size()); ++i) {
      const QString identification = customers_->customers().at(i).value(QStringLiteral("identification")).toString();
      if (digits.match(identification).hasMatch()) identifications_ << identification;
    }
  }

  // Answered with `rows` customers, or by the sandbox itself when 0.
  Figures search(int rows) {
    const QString identification = identifications_.at(next_++ % identifications_.size());
    if (rows > 0) customers_->replyOnce(kPath, customers_->oversizeCustomerPage(rows));
    customers_->holdReplies(kPath);
    QLineEdit* field = picker_->search()->field();
    field->setFocus();
    field->clear();
    typeText(field, identification);
    typeKey(field, Qt::Key_Return);
    if (!waitUntil([&] { return customers_->heldReplies(kPath) == 1; })) throw std::runtime_error("no customer search was sent");
    customers_->stopHolding(kPath);
    stalls_.start();
    QElapsedTimer clock;
    clock.start();
    customers_->releaseHeldReplies(kPath);
    if (!waitUntil([&] { return picker_->foundCustomer().has_value(); })) {
      throw std::runtime_error("the customer was not shown: " + picker_->errorMessage().value_or(QString()).toStdString());
    }
    Figures figures{elapsedMs(clock), 0};
    figures.stallMs = stalls_.stop();
    if (picker_->foundCustomer()->identification != identification) throw std::runtime_error("another customer was shown");
    if (!waitUntil([&] { return !flow_->state().isResolvingCustomer; })) throw std::runtime_error("the search did not end");
    return figures;
  }

 private:
  static inline const QString kPath = QStringLiteral("GET /customers");
  sandbox::SandboxCustomers* customers_;
  std::shared_ptr<PosFlowNotifier> flow_;
  PosCustomerPicker* picker_;
  QStringList identifications_;
  qsizetype next_ = 0;
  StallWatch stalls_;
};

// The invoices page in a window of its own over the same session: each
// reload is answered with `rows` invoices in one page, held until its
// request is in.
class InvoiceReplyRun {
 public:
  struct Figures {
    double shownMs = 0;  // release to the page's rows shown
    double stallMs = 0;  // the longest the event loop did not turn meanwhile
  };

  InvoiceReplyRun(sandbox::SandboxServer& server, ProviderContainer& container, double traceOverMs)
      : invoices_(sandbox::SandboxInvoices::of(server)), root_(std::make_unique<QWidget>()), stalls_(traceOverMs) {
    ProviderScope::bind(root_.get(), &container);
    AppTheme::apply(root_.get(), AppTheme::light());
    auto* layout = new QVBoxLayout(root_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    page_ = new InvoicesPage;
    layout->addWidget(page_);
    root_->resize(1366, 768);
    root_->show();
    if (!waitUntil([&] { return page_->list() && !page_->list()->state().loading; })) {
      throw std::runtime_error("the invoices page did not load");
    }
  }

  Figures reload(const sandbox::SandboxResponse& reply) {
    invoices_->replyOnce(kPath, reply);
    invoices_->holdSearches(true);
    runDetached(page_->list()->refresh());
    if (!waitUntil([&] { return invoices_->heldSearches() == 1; })) throw std::runtime_error("no invoice search was sent");
    invoices_->holdSearches(false);
    stalls_.start();
    QElapsedTimer clock;
    clock.start();
    invoices_->releaseHeldSearch(0);
    if (!waitUntil([&] { return !page_->list()->state().loading; })) throw std::runtime_error("the invoices did not load");
    Figures figures{elapsedMs(clock), 0};
    figures.stallMs = stalls_.stop();
    if (page_->list()->state().error) throw std::runtime_error(page_->list()->state().error->toStdString());
    if (page_->table()->rowCount() != 20) throw std::runtime_error("the page does not show the 20 rows asked for");
    return figures;
  }

 private:
  static inline const QString kPath = QStringLiteral("GET /billing/invoices/search");
  sandbox::SandboxInvoices* invoices_;
  std::unique_ptr<QWidget> root_;
  InvoicesPage* page_ = nullptr;
  StallWatch stalls_;
};

}  // namespace

int main(int argc, char** argv) {
  installQuietMessages();
  TracingApplication application(argc, argv);
  setDebugSink([](const QString&) {});
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The point of sale's search answered with far more rows than asked."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("rows"), QStringLiteral("Rows of the oversize reply."), QStringLiteral("n"),
                    QStringLiteral("10000")});
  parser.addOption({QStringLiteral("customer-rows"), QStringLiteral("Customers of the oversize reply."),
                    QStringLiteral("n"), QStringLiteral("48712")});
  parser.addOption({QStringLiteral("invoice-rows"), QStringLiteral("Invoices of the oversize reply."),
                    QStringLiteral("n"), QStringLiteral("55000")});
  parser.addOption({QStringLiteral("trace-over"),
                    QStringLiteral("Prints what each stall of the invoices page longer than this held."),
                    QStringLiteral("ms"), QStringLiteral("0")});
  parser.addOption({QStringLiteral("runs"), QStringLiteral("Searches of each kind."), QStringLiteral("n"),
                    QStringLiteral("7")});
  parser.process(application);
  const int rows = parser.value(QStringLiteral("rows")).toInt();
  const int customerRows = parser.value(QStringLiteral("customer-rows")).toInt();
  const int invoiceRows = parser.value(QStringLiteral("invoice-rows")).toInt();
  const int runs = parser.value(QStringLiteral("runs")).toInt();

  sandbox::SandboxServer server;
  sandbox::installRoutes(server);
  auto* signin = sandbox::SandboxSignin::of(server);
  auto* companies = sandbox::SandboxTaxpayers::of(server);
  for (const char* key : {"hasSignature", "hasLogo"}) {
    companies->setTaxpayerField(sandbox::SandboxTaxpayers::kDemoTenantId, QString::fromLatin1(key), true);
  }
  if (server.listen(0) == 0) {
    std::fprintf(stderr, "bench_pos_large_reply: the sandbox cannot listen\n");
    return 1;
  }
  qputenv("BENCH_EMAIL", signin->demoUser().email.toUtf8());
  qputenv("BENCH_PASSWORD", signin->demoUser().password.toUtf8());
  qputenv("BENCH_OTP", signin->otpCode().toUtf8());

  try {
    PosPageSession session(server.baseUrl());
    LargeReplyRun run(server, session.container(), session.page()->desktopView()->detailsPanel()->picker());
    QList<double> oversize;
    QList<double> page;
    for (int i = 0; i < runs; ++i) {
      const QString letter(QChar(u'a' + i % 26));
      page << run.firstPaint(25, QStringLiteral("pag") + letter);
      oversize << run.firstPaint(rows, QStringLiteral("gran") + letter);
    }
    std::printf("a product search answered with %d rows against one of 25, release to first tile painted:\n", rows);
    printRatio("first paint", "ms", oversize, page, "oversize", "page");
    const double ratio = median(oversize) / std::max(median(page), 1e-3);
    std::printf("goal ratio oversize/page %.1f: %s\n", kGoalRatio, ratio <= kGoalRatio ? "met" : "NOT met");

    session.page()->desktopView()->customerPanel()->openPicker();
    PosCustomerPicker* picker = nullptr;
    if (!waitUntil([&] { return (picker = session.page()->window()->findChild<PosCustomerPicker*>()) != nullptr; })) {
      throw std::runtime_error("the customer picker did not open");
    }
    CustomerReplyRun customers(server, session.container(), picker);
    QList<double> shownOversize;
    QList<double> shownPage;
    QList<double> stallOversize;
    QList<double> stallPage;
    for (int i = 0; i < runs; ++i) {
      const CustomerReplyRun::Figures page = customers.search(0);
      const CustomerReplyRun::Figures oversize = customers.search(customerRows);
      shownPage << page.shownMs;
      stallPage << page.stallMs;
      shownOversize << oversize.shownMs;
      stallOversize << oversize.stallMs;
    }
    std::printf("a customer search answered with %d customers against one, release to the customer shown:\n",
                customerRows);
    printRatio("customer shown", "ms", shownOversize, shownPage, "oversize", "page");
    printRatio("longest stall meanwhile", "ms", stallOversize, stallPage, "oversize", "page");
    const double stall = median(stallOversize);
    std::printf("goal longest stall %.0f ms: %s\n", kGoalStallMs, stall <= kGoalStallMs ? "met" : "NOT met");

    InvoiceReplyRun invoiceRun(server, session.container(), parser.value(QStringLiteral("trace-over")).toDouble());
    const sandbox::SandboxResponse invoicePage = sandbox::SandboxInvoices::of(server)->oversizeSearchPage(20);
    const sandbox::SandboxResponse invoiceOversize = sandbox::SandboxInvoices::of(server)->oversizeSearchPage(invoiceRows);
    QList<double> invoiceShownOversize;
    QList<double> invoiceShownPage;
    QList<double> invoiceStallOversize;
    QList<double> invoiceStallPage;
    for (int i = 0; i < runs; ++i) {
      const InvoiceReplyRun::Figures page = invoiceRun.reload(invoicePage);
      const InvoiceReplyRun::Figures oversize = invoiceRun.reload(invoiceOversize);
      invoiceShownPage << page.shownMs;
      invoiceStallPage << page.stallMs;
      invoiceShownOversize << oversize.shownMs;
      invoiceStallOversize << oversize.stallMs;
    }
    std::printf("the invoices page reloaded with %d invoices (%.1f MB) against a page of 20, release to the rows shown:\n",
                invoiceRows, invoiceOversize.body.size() / 1e6);
    printRatio("invoices shown", "ms", invoiceShownOversize, invoiceShownPage, "oversize", "page");
    printRatio("longest stall meanwhile", "ms", invoiceStallOversize, invoiceStallPage, "oversize", "page");
    const double invoiceStall = median(invoiceStallOversize);
    std::printf("goal longest stall %.0f ms: %s\n", kGoalInvoiceStallMs,
                invoiceStall <= kGoalInvoiceStallMs ? "met" : "NOT met");
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_pos_large_reply: %s\n", error.what());
    return 1;
  }
}
