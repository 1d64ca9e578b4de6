// The point of sale's engine at its limits: a sale of 1,000 lines, and the
// receipt ticket of a 50-line invoice.
//   - add, increment and reprice: each operation on the sale notifier, timed
//     from the call until the event loop has handled what it set off (the
//     automatic quote follows every draft, as on the page); the 95th
//     percentile of each against the 16 ms of one frame.
//   - ticket: the ESC/POS bytes of a 50-line invoice for 80 mm paper; the
//     95th percentile against 0.2 ms.
//   bench_pos [--lines N] [--tickets N]
#include "bench_stats.h"
#include "core/providers/provider_container.h"
#include "core/time/clock.h"
#include "core/time/clock_provider.h"
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

using namespace tallora;

double percentile95(QList<double> values) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<qsizetype>(0.95 * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void report(const char* what, const QList<double>& ms, double goalMs) {
  const double p95 = percentile95(ms);
  std::printf("%-34s p95 %10.4f ms   median %10.4f ms   goal %8.3f ms   ratio p95/goal %7.4f   (%lld runs)\n", what,
              p95, bench::median(ms), goalMs, p95 / goalMs, static_cast<long long>(ms.size()));
  std::fflush(stdout);
}

// Milliseconds from the call until the event loop is idle again.
double timed(const std::function<void()>& operation) {
  QElapsedTimer clock;
  clock.start();
  operation();
  QCoreApplication::processEvents();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

QString productId(int number) { return QStringLiteral("p-%1").arg(number, 5, 10, QLatin1Char('0')); }

PosItem line(int number) {
  return PosItem{productId(number), QStringLiteral("Producto de prueba número %1").arg(number),
                 QStringLiteral("P%1").arg(number), std::nullopt, 1, 1.25 + number % 17};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The point of sale's sale operations and ticket bytes."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("lines"), QStringLiteral("Lines of the sale."), QStringLiteral("n"),
                    QStringLiteral("1000")});
  parser.addOption({QStringLiteral("tickets"), QStringLiteral("Tickets built."), QStringLiteral("n"),
                    QStringLiteral("2000")});
  parser.process(application);
  const int lines = qMax(1, parser.value(QStringLiteral("lines")).toInt());
  const int tickets = qMax(1, parser.value(QStringLiteral("tickets")).toInt());

  // The sale as the page has it, without a server: nothing here is ever quoted
  // (the automatic quote is cancelled before its delay could end).
  ProviderContainer container;
  container.overrideProvider(clockProvider, [](Ref&) -> Clock* { return &systemClock(); });
  container.overrideProvider(posProvider, [](Ref&) { return std::make_shared<PosNotifier>(nullptr, nullptr); });
  const auto pos = container.read(posProvider);
  const auto autoQuote = container.read(posQuoteAutoProvider);
  pos->initialize(QStringLiteral("ep-1"));
  pos->setCustomerId(QStringLiteral("c-1"));

  QList<double> add, increment, reprice;
  for (int i = 0; i < lines; ++i) add << timed([&] { pos->addItem(line(i)); });
  std::mt19937 random(7);
  std::uniform_int_distribution<int> anyLine(0, lines - 1);
  for (int i = 0; i < lines; ++i) {
    const QString id = productId(anyLine(random));
    increment << timed([&] { pos->incrementItem(id); });
  }
  for (int i = 0; i < lines; ++i) {
    const QString id = productId(anyLine(random));
    const double price = 0.5 + i % 40;
    reprice << timed([&] { pos->setItemUnitPrice(id, price); });
  }
  autoQuote->cancel();
  if (pos->state().draft->items.size() != lines || !pos->state().draft->canQuote()) {
    std::fprintf(stderr, "bench_pos: the sale does not hold %d valid lines\n", lines);
    return 1;
  }
  const QByteArray heading = QStringLiteral("sale of %1 lines:").arg(lines).toUtf8();
  std::printf("%s\n", heading.constData());
  report("  add a line", add, 16);
  report("  increment a line", increment, 16);
  report("  reprice a line", reprice, 16);

  Invoice invoice;
  invoice.accessKey = QStringLiteral("1412202601179001234500110010010000001521234567813");
  invoice.sequential = QStringLiteral("001-001-000000152");
  invoice.emissionDate = QDateTime::currentDateTime();
  invoice.environment = QStringLiteral("1");
  invoice.paymentMethod = QStringLiteral("EFECTIVO");
  invoice.subtotal = 120.5;
  invoice.valueIva = 18.08;
  invoice.totalValue = 138.58;
  invoice.observation = QStringLiteral("Entrega en bodega principal");
  QList<PosItem> ticketLines;
  for (int i = 0; i < 50; ++i) ticketLines << line(i);
  PosTicketContext context;
  Taxpayer taxpayer;
  taxpayer.ruc = QStringLiteral("1790012345001");
  taxpayer.tradeName = QStringLiteral("Comercial Andina");
  taxpayer.socialReason = QStringLiteral("COMERCIAL ANDINA DEMO S.A.");
  taxpayer.matrixAddress = QStringLiteral("Av. Amazonas N34-120 y Av. Naciones Unidas, Quito");
  context.taxpayer = taxpayer;
  Customer buyer;
  buyer.name = QStringLiteral("Consumidor Final");
  buyer.identification = QStringLiteral("9999999999999");
  buyer.address = QStringLiteral("Ecuador");
  context.customer = buyer;
  qsizetype bytes = 0;
  for (int i = 0; i < 50; ++i) bytes = PosEscTicket::build(true, invoice, ticketLines, 80, context).size();
  QList<double> ticket;
  for (int i = 0; i < tickets; ++i) {
    QElapsedTimer clock;
    clock.start();
    bytes = PosEscTicket::build(true, invoice, ticketLines, 80, context).size();
    ticket << static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  std::printf("ticket of 50 lines (%lld bytes):\n", static_cast<long long>(bytes));
  report("  build the ESC/POS bytes", ticket, 0.2);
  return 0;
}
