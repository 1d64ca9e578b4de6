/*
 * Builds the billing dashboard afresh for each request, keeping no figures of its own. The handler
 * takes the company from the caller's token, copies that company's invoices out of
 * SandboxInvoices, and derives the daily, pending and monthly figures in one pass over the copy.
 * It then counts customers through SandboxCustomers and shapes the result as JSON. If either
 * source is not installed, its figures stay at zero and its names empty. SandboxDashboard
 * registers the handler through RouteReplies and belongs to the server as a child object.
 */
#include "sandbox_api/dashboard_routes.h"

#include "sandbox_api/customer_routes.h"
#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace tallora::sandbox {
namespace {

constexpr int kRecentInvoices = 10;
constexpr int kMonths = 6;
// Statuses the tax authority has settled; any other is still in process.
const QSet<QString> kSettled{QStringLiteral("AUTORIZADO"), QStringLiteral("RECHAZADO"), QStringLiteral("NO_AUTORIZADO"),
                             QStringLiteral("ANULADO"), QStringLiteral("DEVUELTA")};


// Converted to local time so that the day compares with QDate::currentDate(). An unreadable stamp
// gives an invalid date, which matches no day and no month, though the invoice can still count as
// pending.
QDateTime issuedAt(const QJsonObject& invoice) {
  return QDateTime::fromString(invoice.value(QStringLiteral("emissionDate")).toString(), Qt::ISODateWithMs).toLocalTime();
}

// Scans the customers of every company, as the id alone identifies one; an unknown id gives an
// empty name.
QString customerName(SandboxCustomers* customers, const QString& id) {
  if (!customers) return {};
  for (const QJsonObject& customer : customers->customers()) {
    if (customer.value(QStringLiteral("id")).toString() == id) return customer.value(QStringLiteral("name")).toString();
  }
  return {};
}

SandboxResponse dashboard(SandboxServer& server, const SandboxRequest& request) {
  // The seed company answers only when the server has no sessions; otherwise the token decides.
  QString tenant = server.seedTenant();
  if (SandboxAuth* auth = SandboxAuth::of(server)) {
    const auto claims = auth->verify(request.bearerToken());
    if (!claims) return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
    tenant = claims->value(QStringLiteral("tenantId")).toString();
  }
  SandboxInvoices* invoices = SandboxInvoices::of(server);
  SandboxCustomers* customers = SandboxCustomers::of(server);
  QList<QJsonObject> held;
  if (invoices) {
    // Keeps the order of invoices(), which the recent list below reads backwards.
    for (const QJsonObject& invoice : invoices->invoices()) {
      if (invoices->tenantOf(invoice.value(QStringLiteral("id")).toString()) == tenant) held << invoice;
    }
  }

  const QDate today = QDate::currentDate();
  // The window includes the current month: in March, five months back from the 1st starts it at 1
  // October.
  const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-(kMonths - 1));
  double todaySales = 0, yesterdaySales = 0;
  int todayInvoices = 0, pending = 0;
  QSet<QString> todayCustomers;
  QList<double> monthly(kMonths, 0.0);
  QList<int> documents(kMonths, 0);
  for (const QJsonObject& invoice : held) {
    const QDate day = issuedAt(invoice).date();
    const double total = invoice.value(QStringLiteral("totalValue")).toDouble();
    // The daily figures take invoices of any status and environment; only the monthly series
    // filters them.
    if (day == today) {
      todaySales += total;
      ++todayInvoices;
      todayCustomers.insert(invoice.value(QStringLiteral("customerId")).toString());
    } else if (day == today.addDays(-1)) {
      yesterdaySales += total;
    }
    if (!kSettled.contains(invoice.value(QStringLiteral("status")).toString())) ++pending;
    // The monthly series is the production's authorised sales: what the test
    // environment issues is no sale.
    const bool productionSale = invoice.value(QStringLiteral("environment")).toString() == QLatin1String("2") &&
                                invoice.value(QStringLiteral("status")).toString() == QLatin1String("AUTORIZADO");
    // Months since the window's first: with October first, a January invoice gives 12 + 1 - 10 =
    // 3. Anything outside 0 to 5 is dropped, so the index cannot leave the lists.
    const int month = (day.year() - firstMonth.year()) * 12 + day.month() - firstMonth.month();
    if (productionSale && month >= 0 && month < kMonths) {
      monthly[month] += total;
      ++documents[month];
    }
  }
  double change = 0;
  // From 80 yesterday to 100 today is 25 %. With nothing sold yesterday the division is skipped:
  // any sale today reads as 100 %, none as 0.
  if (yesterdaySales > 0) change = (todaySales - yesterdaySales) / yesterdaySales * 100.0;
  else if (todaySales > 0) change = 100.0;

  int onFile = 0, newThisMonth = 0;
  if (customers) {
    for (const QJsonObject& customer : customers->customersOf(tenant)) {
      // Every company shares the final consumer, so it is not counted as one of its customers.
      if (customer.value(QStringLiteral("identification")).toString() == kFinalConsumer) continue;
      ++onFile;
      const QDate created =
          QDateTime::fromString(customer.value(QStringLiteral("createdAt")).toString(), Qt::ISODate).toLocalTime().date();
      if (created.year() == today.year() && created.month() == today.month()) ++newThisMonth;
    }
  }

  QJsonArray sales;
  for (int i = 0; i < kMonths; ++i) {
    sales.append(QJsonObject{{QStringLiteral("label"), kMonthLabels.at(firstMonth.addMonths(i).month() - 1)},
                             {QStringLiteral("total"), cents(monthly[i])},
                             {QStringLiteral("documents"), documents[i]}});
  }
  QJsonArray recent;
  // Walks from the end of the list, so the last invoices held come first.
  for (auto it = held.crbegin(); it != held.crend() && recent.size() < kRecentInvoices; ++it) {
    recent.append(QJsonObject{
        {QStringLiteral("id"), it->value(QStringLiteral("id"))},
        {QStringLiteral("sequential"), it->value(QStringLiteral("sequential"))},
        {QStringLiteral("access_key"), it->value(QStringLiteral("accessKey"))},
        {QStringLiteral("customer_name"), customerName(customers, it->value(QStringLiteral("customerId")).toString())},
        {QStringLiteral("status"), it->value(QStringLiteral("status"))},
        {QStringLiteral("total"), it->value(QStringLiteral("totalValue"))},
        {QStringLiteral("emission_date"), issuedAt(*it).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
    });
  }
  // Rounding waits until here so that the sums keep their precision; a change of 33.333 is sent as
  // 33.3.
  const QJsonObject summary{
      {QStringLiteral("todaySales"), cents(todaySales)},
      {QStringLiteral("todayInvoices"), todayInvoices},
      {QStringLiteral("todayCustomers"), int(todayCustomers.size())},
      {QStringLiteral("averageTicket"), todayInvoices > 0 ? cents(todaySales / todayInvoices) : 0.0},
      {QStringLiteral("salesChangePercent"), std::round(change * 10.0) / 10.0},
      {QStringLiteral("totalCustomers"), onFile},
      {QStringLiteral("newCustomersMonth"), newThisMonth},
      {QStringLiteral("pendingInvoices"), pending},
  };
  return ok(QJsonObject{{QStringLiteral("summary"), summary},
                        {QStringLiteral("sales"), sales},
                        {QStringLiteral("recentInvoices"), recent}},
            QStringLiteral("Resumen obtenido"));
}

}  // namespace

SandboxDashboard::SandboxDashboard(SandboxServer& server) : QObject(&server), replies_(server) {
  replies_.serve(QStringLiteral("GET"), QStringLiteral("/billing/dashboard"),
                 [&server](const SandboxRequest& request) { return dashboard(server, request); });
}

// Null when the dashboard routes were not installed on this server.
SandboxDashboard* SandboxDashboard::of(SandboxServer& server) {
  return server.findChild<SandboxDashboard*>(QString(), Qt::FindDirectChildrenOnly);
}

void installDashboardRoutes(SandboxServer& server) { new SandboxDashboard(server); }

}  // namespace tallora::sandbox
