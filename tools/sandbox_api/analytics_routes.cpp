/*
 * Answers the sandbox's dashboard and report queries by computing the figures anew from its
 * invoices, customers and products on each request. The serve lambda in the constructor gathers a
 * Holdings for the caller's company, works out the Periods when the route is grouped, and hands
 * both to one series function. Those functions only read: they add up unrounded doubles and round
 * money with cents() when the reply is built. Days are local calendar days, taken from the stored
 * stamps by localDay(). Grouped series dereference their periods unchecked, because the lambda has
 * by then answered 400 to an unknown granularity.
 */
#include "sandbox_api/analytics_routes.h"

#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/sandbox_auth.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace tallora::sandbox {
namespace {

// Statuses that kpis() does not count as pending, next to the three it names itself.
const QSet<QString> kValid{QStringLiteral("AUTORIZADO"), QStringLiteral("RIDE_GENERADO"), QStringLiteral("EMAIL_ENVIADO"),
                           QStringLiteral("ENTREGADO")};

// std::round takes halves away from zero, so 12.25 becomes 122.5, then 123, then 12.3.
double oneDecimal(double value) { return std::round(value * 10.0) / 10.0; }
// A percentage with one decimal, or 0 when the whole is not positive, which avoids a division by
// zero. Each share is rounded alone, so three equal parts give 33.3 each and add up to 99.9.
double share(double part, double whole) { return whole > 0 ? oneDecimal(part / whole * 100.0) : 0.0; }

// A missing key or a value that is not a string gives an empty string, so such records still take
// part in the groupings below.
QString text(const QJsonObject& record, const char* key) { return record.value(QLatin1String(key)).toString(); }

// The stamp is moved to local time before the day is cut off: with a local zone of UTC-5, 02:00Z
// belongs to the previous day. A stamp that cannot be parsed gives an invalid date, which matches
// no period and no day in kpis().
QDate localDay(const QString& isoStamp) { return QDateTime::fromString(isoStamp, Qt::ISODateWithMs).toLocalTime().date(); }

// The periods of one granularity, oldest first, ending with today's.
struct Periods {
  enum class Unit { day, month, year } unit;
  int count;
  QDate today;

  // The word must match exactly, in capitals. The caller passes today in, so that every boundary
  // of one reply is worked out from the same date.
  static std::optional<Periods> of(const QString& word, QDate today) {
    if (word == QLatin1String("DAY")) return Periods{Unit::day, 14, today};
    if (word == QLatin1String("MONTH")) return Periods{Unit::month, 12, today};
    if (word == QLatin1String("YEAR")) return Periods{Unit::year, 5, today};
    return std::nullopt;
  }

  // First day of a period, where index 0 is the oldest and count - 1 the one that holds today. For
  // MONTH on 15 March 2024, index 0 has back = 11 and starts on 1 April 2023, while index 11
  // starts on 1 March 2024.
  QDate start(int index) const {
    const int back = count - 1 - index;
    switch (unit) {
      case Unit::day: return today.addDays(-back);
      // Going back from day 1 gives each month its true start; going back from the 31st would be
      // clipped in shorter months.
      case Unit::month: return QDate(today.year(), today.month(), 1).addMonths(-back);
      case Unit::year: return QDate(today.year() - back, 1, 1);
    }
    // The switch handles each Unit; this return just gives the function a value on the remaining
    // path.
    return today;
  }
  // Where `day` falls, -1 outside the periods.
  int indexOf(QDate day) const {
    if (!day.isValid()) return -1;
    for (int i = 0; i < count; ++i) {
      const QDate from = start(i);
      // Periods are half-open, so a boundary day belongs to the later one. The last period ends
      // with today instead of the end of its month or year, which leaves future-dated records
      // outside.
      const QDate to = i + 1 < count ? start(i + 1) : today.addDays(1);
      if (day >= from && day < to) return i;
    }
    return -1;
  }
  // Machine-readable name of a period, which sorts by date as plain text: 2024-03-05, 2024-03 or
  // 2024.
  QString key(int index) const {
    const QDate day = start(index);
    switch (unit) {
      case Unit::day: return day.toString(Qt::ISODate);
      case Unit::month: return day.toString(QStringLiteral("yyyy-MM"));
      case Unit::year: return QString::number(day.year());
    }
    return {};
  }
  // Short caption for the chart axis. kMonthLabels counts from 0 and QDate months from 1, hence
  // the subtraction; the year is cut to its last two digits, so 2024 shows as 24.
  QString label(int index) const {
    const QDate day = start(index);
    switch (unit) {
      case Unit::day: return day.toString(QStringLiteral("dd/MM"));
      case Unit::month: return kMonthLabels.at(day.month() - 1) + u' ' + QString::number(day.year() % 100);
      case Unit::year: return QString::number(day.year());
    }
    return {};
  }
};

// What one request sees of the sandbox.
struct Holdings {
  QList<QJsonObject> invoices;  // of the caller's company and environment
  // Null when the matching routes are not installed on the server; the series then work with no
  // customers or with empty products.
  SandboxCustomers* customers = nullptr;
  SandboxCatalogue* catalogue = nullptr;
  QString tenant;

  // The customers of the caller's company.
  QList<QJsonObject> companyCustomers() const { return customers ? customers->customersOf(tenant) : QList<QJsonObject>(); }

  // Searches the customers of the whole sandbox one by one, not just those of tenant, and returns
  // an empty object for an unknown id.
  QJsonObject customer(const QString& id) const {
    if (customers) {
      for (const QJsonObject& record : customers->customers()) {
        if (text(record, "id") == id) return record;
      }
    }
    return {};
  }
};

using Series = std::function<SandboxResponse(const Holdings&, const std::optional<Periods>&)>;

// One pass over the invoices fills the day, month and pending figures, and a second pass over the
// customers fills the other two. An invoice without a valid date can still count as pending, but
// adds to no sales figure.
SandboxResponse kpis(const Holdings& held, const std::optional<Periods>&) {
  const QDate today = QDate::currentDate();
  double todaySales = 0, yesterdaySales = 0, monthSales = 0;
  int todayInvoices = 0, monthInvoices = 0, pending = 0;
  QSet<QString> todayCustomers;
  for (const QJsonObject& invoice : held.invoices) {
    const QDate day = localDay(text(invoice, "emissionDate"));
    const double total = invoice.value(QStringLiteral("totalValue")).toDouble();
    if (day == today) {
      todaySales += total;
      ++todayInvoices;
      // A set, so a customer who buys three times today counts once.
      todayCustomers.insert(text(invoice, "customerId"));
    } else if (day == today.addDays(-1)) {
      yesterdaySales += total;
    }
    // Tested apart from the day branches: today's invoices count for the month as well, and on the
    // 1st yesterday's belong to the month before.
    if (day.year() == today.year() && day.month() == today.month()) {
      monthSales += total;
      ++monthInvoices;
    }
    const QString status = text(invoice, "status");
    // Pending is whatever is neither in kValid nor in one of these three closing statuses,
    // whatever its date. A status unknown to this code therefore counts as pending.
    if (!kValid.contains(status) && status != QLatin1String("NO_AUTORIZADO") && status != QLatin1String("RECHAZADO") &&
        status != QLatin1String("ANULADO")) {
      ++pending;
    }
  }
  double change = 0;
  // From 80 yesterday to 100 today gives 25. With nothing sold yesterday the ratio has no meaning,
  // so a day with sales reports 100 and a day without them 0.
  if (yesterdaySales > 0) change = (todaySales - yesterdaySales) / yesterdaySales * 100.0;
  else if (todaySales > 0) change = 100.0;
  int onFile = 0, newThisMonth = 0;
  if (held.customers) {
    for (const QJsonObject& customer : held.companyCustomers()) {
      // The kFinalConsumer record is kept out of both counts, as it is in newCustomers().
      if (text(customer, "identification") == kFinalConsumer) continue;
      ++onFile;
      const QDate created = localDay(text(customer, "createdAt"));
      if (created.year() == today.year() && created.month() == today.month()) ++newThisMonth;
    }
  }
  return ok(QJsonObject{
      {QStringLiteral("todaySales"), cents(todaySales)},
      {QStringLiteral("todayInvoices"), todayInvoices},
      {QStringLiteral("todayCustomers"), int(todayCustomers.size())},
      {QStringLiteral("averageTicket"), todayInvoices > 0 ? cents(todaySales / todayInvoices) : 0.0},
      {QStringLiteral("yesterdaySales"), cents(yesterdaySales)},
      {QStringLiteral("salesChangePercent"), oneDecimal(change)},
      {QStringLiteral("monthSales"), cents(monthSales)},
      {QStringLiteral("monthInvoices"), monthInvoices},
      {QStringLiteral("averageTicketMonth"), monthInvoices > 0 ? cents(monthSales / monthInvoices) : 0.0},
      {QStringLiteral("totalCustomers"), onFile},
      {QStringLiteral("newCustomersMonth"), newThisMonth},
      {QStringLiteral("pendingInvoices"), pending},
  });
}

// Sales per period: total, documents and average ticket.
QJsonArray salesPoints(const Holdings& held, const Periods& periods) {
  // One slot per period from the start, so that periods without sales still appear in the reply as
  // zeros and the chart has no gaps.
  QList<double> totals(periods.count, 0.0);
  QList<int> documents(periods.count, 0);
  for (const QJsonObject& invoice : held.invoices) {
    const int at = periods.indexOf(localDay(text(invoice, "emissionDate")));
    if (at < 0) continue;
    totals[at] += invoice.value(QStringLiteral("totalValue")).toDouble();
    ++documents[at];
  }
  QJsonArray points;
  for (int i = 0; i < periods.count; ++i) {
    points.append(QJsonObject{{QStringLiteral("period"), periods.key(i)},
                              {QStringLiteral("label"), periods.label(i)},
                              {QStringLiteral("total"), cents(totals[i])},
                              {QStringLiteral("documents"), documents[i]},
                              {QStringLiteral("averageTicket"), documents[i] > 0 ? cents(totals[i] / documents[i]) : 0.0}});
  }
  return points;
}

SandboxResponse trend(const Holdings& held, const std::optional<Periods>&) {
  // Fixed to the last 14 days. Periods::of knows the word DAY, so dereferencing its result is
  // sound.
  return ok(salesPoints(held, *Periods::of(QStringLiteral("DAY"), QDate::currentDate())));
}

SandboxResponse salesSeries(const Holdings& held, const std::optional<Periods>& periods) {
  return ok(salesPoints(held, *periods));
}

// Totals of the invoices grouped by one of their words, largest first.
SandboxResponse distribution(const Holdings& held, const char* invoiceKey, const char* replyKey) {
  // The map creates a group as 0 and 0 on first sight and keeps the words in order, which decides
  // ties in the sort below. Invoices that lack the word share the group of the empty string.
  std::map<QString, std::pair<double, int>> groups;
  double total = 0;
  for (const QJsonObject& invoice : held.invoices) {
    const double value = invoice.value(QStringLiteral("totalValue")).toDouble();
    auto& group = groups[text(invoice, invoiceKey)];
    group.first += value;
    ++group.second;
    total += value;
  }
  QList<QJsonObject> items;
  for (const auto& [word, sums] : groups) {
    items << QJsonObject{{QLatin1String(replyKey), word},
                         {QStringLiteral("total"), cents(sums.first)},
                         {QStringLiteral("documents"), sums.second},
                         {QStringLiteral("percentage"), share(sums.first, total)}};
  }
  // Compares the totals already rounded to cents. Groups equal to the cent stay in the order of
  // their words, because the sort is stable.
  std::stable_sort(items.begin(), items.end(), [](const QJsonObject& a, const QJsonObject& b) {
    return a.value(QStringLiteral("total")).toDouble() > b.value(QStringLiteral("total")).toDouble();
  });
  QJsonArray array;
  for (const QJsonObject& item : items) array.append(item);
  return ok(QJsonObject{{QStringLiteral("total"), cents(total)}, {QStringLiteral("items"), array}});
}

// Each sold product's revenue (quantity times price) and quantity.
struct ProductSales {
  QJsonObject product;
  double revenue = 0;
  double quantity = 0;
  int lines = 0;
};

// Adds up the invoice lines per product, highest revenue first. Both ranking() and byCategory()
// build on this, so their revenues agree.
QList<ProductSales> productSales(const Holdings& held) {
  QHash<QString, ProductSales> byId;
  // QHash has no dependable order, so the ids are also kept in the order they were first met; this
  // makes ties come out the same on each request.
  QStringList order;
  for (const QJsonObject& invoice : held.invoices) {
    for (const QJsonValue& value : invoice.value(QStringLiteral("details")).toArray()) {
      const QJsonObject line = value.toObject();
      const QString id = text(line, "productId");
      if (!byId.contains(id)) {
        order << id;
        // Looked up once per product. One that has left the catalogue gets an empty object, and
        // its sales still count in the totals.
        byId[id].product = held.catalogue ? held.catalogue->product(id).value_or(QJsonObject{}) : QJsonObject{};
      }
      ProductSales& sales = byId[id];
      const double quantity = line.value(QStringLiteral("quantity")).toDouble();
      sales.revenue += line.value(QStringLiteral("subtotal")).toDouble();  // the line's value, to the cent
      sales.quantity += quantity;
      ++sales.lines;
    }
  }
  QList<ProductSales> all;
  for (const QString& id : order) all << byId.value(id);
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.revenue > b.revenue; });
  return all;
}

SandboxResponse ranking(const Holdings& held, const std::optional<Periods>&) {
  const QList<ProductSales> sales = productSales(held);
  double total = 0;
  for (const ProductSales& product : sales) total += product.revenue;
  QJsonArray rows;
  for (const ProductSales& product : sales) {
    // QJsonObject does not store undefined values, so a product missing from the catalogue gives a
    // row without id, name and code but with its figures.
    rows.append(QJsonObject{{QStringLiteral("productId"), product.product.value(QStringLiteral("id"))},
                            {QStringLiteral("name"), product.product.value(QStringLiteral("name"))},
                            {QStringLiteral("code"), product.product.value(QStringLiteral("codeMain"))},
                            {QStringLiteral("revenue"), cents(product.revenue)},
                            {QStringLiteral("quantity"), product.quantity},
                            {QStringLiteral("percentage"), share(product.revenue, total)}});
  }
  return ok(rows);
}

SandboxResponse byCategory(const Holdings& held, const std::optional<Periods>&) {
  struct Category {
    QString name;
    double revenue = 0, quantity = 0;
    int lines = 0;
  };
  std::map<QString, Category> categories;
  double total = 0;
  for (const ProductSales& product : productSales(held)) {
    // Keyed by id rather than name, so two categories with one name stay apart. Products missing
    // from the catalogue gather under the empty id.
    Category& category = categories[text(product.product, "categoryId")];
    // Overwritten by each product of the category. Renaming a category in the catalogue also
    // rewrites the name held by its products, so they agree.
    category.name = text(product.product, "categoryName");
    category.revenue += product.revenue;
    category.quantity += product.quantity;
    category.lines += product.lines;
    total += product.revenue;
  }
  QList<QJsonObject> items;
  for (const auto& [id, category] : categories) {
    items << QJsonObject{{QStringLiteral("categoryId"), id},
                         {QStringLiteral("name"), category.name},
                         {QStringLiteral("revenue"), cents(category.revenue)},
                         {QStringLiteral("detailCount"), category.lines},
                         {QStringLiteral("quantity"), category.quantity},
                         {QStringLiteral("percentage"), share(category.revenue, total)}};
  }
  std::stable_sort(items.begin(), items.end(), [](const QJsonObject& a, const QJsonObject& b) {
    return a.value(QStringLiteral("revenue")).toDouble() > b.value(QStringLiteral("revenue")).toDouble();
  });
  QJsonArray array;
  for (const QJsonObject& item : items) array.append(item);
  return ok(QJsonObject{{QStringLiteral("total"), cents(total)}, {QStringLiteral("items"), array}});
}

// Counts the invoices of all dates, and unlike kpis() it does not leave out kFinalConsumer.
SandboxResponse topCustomers(const Holdings& held, const std::optional<Periods>&) {
  std::map<QString, std::pair<double, int>> byCustomer;
  for (const QJsonObject& invoice : held.invoices) {
    auto& sums = byCustomer[text(invoice, "customerId")];
    sums.first += invoice.value(QStringLiteral("totalValue")).toDouble();
    ++sums.second;
  }
  QList<QJsonObject> rows;
  for (const auto& [id, sums] : byCustomer) {
    const QJsonObject customer = held.customer(id);
    // A group exists only once an invoice has been added to it, so the division by the invoice
    // count never meets zero.
    rows << QJsonObject{{QStringLiteral("customerId"), id},
                        {QStringLiteral("name"), customer.value(QStringLiteral("name"))},
                        {QStringLiteral("identification"), customer.value(QStringLiteral("identification"))},
                        {QStringLiteral("revenue"), cents(sums.first)},
                        {QStringLiteral("invoiceCount"), sums.second},
                        {QStringLiteral("averageTicket"), cents(sums.first / sums.second)}};
  }
  std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
    return a.value(QStringLiteral("revenue")).toDouble() > b.value(QStringLiteral("revenue")).toDouble();
  });
  QJsonArray array;
  // At most ten rows, or fewer when the company has fewer customers with invoices.
  for (qsizetype i = 0; i < std::min<qsizetype>(rows.size(), 10); ++i) array.append(rows.at(i));
  return ok(array);
}

SandboxResponse newCustomers(const Holdings& held, const std::optional<Periods>& periods) {
  QList<int> counts(periods->count, 0);
  if (held.customers) {
    for (const QJsonObject& customer : held.companyCustomers()) {
      if (text(customer, "identification") == kFinalConsumer) continue;
      // Customers created before the first period, or without a readable date, give -1 and are not
      // counted.
      const int at = periods->indexOf(localDay(text(customer, "createdAt")));
      if (at >= 0) ++counts[at];
    }
  }
  QJsonArray points;
  for (int i = 0; i < periods->count; ++i) {
    points.append(QJsonObject{{QStringLiteral("period"), periods->key(i)},
                              {QStringLiteral("label"), periods->label(i)},
                              {QStringLiteral("count"), counts[i]}});
  }
  return ok(points);
}

SandboxResponse documentStatus(const Holdings& held, const std::optional<Periods>&) {
  // Rows come out in the order of the status words, and a status that no invoice has gets no row.
  std::map<QString, std::pair<int, double>> byStatus;
  for (const QJsonObject& invoice : held.invoices) {
    auto& sums = byStatus[text(invoice, "status")];
    ++sums.first;
    sums.second += invoice.value(QStringLiteral("totalValue")).toDouble();
  }
  QJsonArray rows;
  for (const auto& [status, sums] : byStatus) {
    rows.append(QJsonObject{{QStringLiteral("status"), status},
                            {QStringLiteral("count"), sums.first},
                            {QStringLiteral("total"), cents(sums.second)}});
  }
  return ok(rows);
}

SandboxResponse documentStatusSeries(const Holdings& held, const std::optional<Periods>& periods) {
  // Keyed by period index and then status, so iterating gives the oldest period first with its
  // statuses in order. Unlike salesPoints(), a period without invoices produces no rows.
  std::map<std::pair<int, QString>, std::pair<int, double>> cells;
  for (const QJsonObject& invoice : held.invoices) {
    const int at = periods->indexOf(localDay(text(invoice, "emissionDate")));
    if (at < 0) continue;
    auto& sums = cells[{at, text(invoice, "status")}];
    ++sums.first;
    sums.second += invoice.value(QStringLiteral("totalValue")).toDouble();
  }
  QJsonArray rows;
  for (const auto& [cell, sums] : cells) {
    rows.append(QJsonObject{{QStringLiteral("period"), periods->key(cell.first)},
                            {QStringLiteral("label"), periods->label(cell.first)},
                            {QStringLiteral("status"), cell.second},
                            {QStringLiteral("count"), sums.first},
                            {QStringLiteral("total"), cents(sums.second)}});
  }
  return ok(rows);
}

}  // namespace

// The server becomes the QObject parent: it deletes this object, and of() finds it among its
// children.
SandboxAnalytics::SandboxAnalytics(SandboxServer& server) : QObject(&server), RouteReplyHooks(server), server_(server) {
  const auto serve = [this](const char* path, bool grouped, Series series) {
    replies_.serve(QStringLiteral("GET"), QLatin1String(path), [this, grouped, series](const SandboxRequest& request) {
      // Gathered anew for each request, so changes made by a test between two requests show up in
      // the second.
      Holdings held{{}, SandboxCustomers::of(server_), SandboxCatalogue::of(server_)};
      QString tenant;
      if (SandboxAuth* auth = SandboxAuth::of(server_)) {
        if (const auto claims = auth->verify(request.bearerToken())) {
          // The company is read from the token's claims, not from the query, so the figures follow
          // whoever is signed in.
          tenant = claims->value(QStringLiteral("tenantId")).toString();
        }
      }
      held.tenant = tenant;
      const QString environment = request.query.queryItemValue(QStringLiteral("environment"));
      if (SandboxInvoices* invoices = SandboxInvoices::of(server_)) {
        for (const QJsonObject& invoice : invoices->invoices()) {
          if (invoices->tenantOf(text(invoice, "id")) != tenant) continue;
          // Without an environment in the query, invoices of all environments are kept.
          if (!environment.isEmpty() && text(invoice, "environment") != environment) continue;
          held.invoices << invoice;
        }
      }
      std::optional<Periods> periods;
      if (grouped) {
        periods = Periods::of(request.query.queryItemValue(QStringLiteral("granularity")), QDate::currentDate());
        // A missing granularity is refused like an unknown one, before the series runs.
        if (!periods) {
          return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("La granularidad no es válida."));
        }
      }
      return series(held, periods);
    });
  };
  serve("/analytics/dashboard/kpis", false, kpis);
  serve("/analytics/dashboard/trend", false, trend);
  serve("/analytics/sales/series", true, salesSeries);
  // Invoices are read under the key saleChanel, spelled like that, while the reply calls it
  // channel.
  serve("/analytics/sales/by-channel", false,
        [](const Holdings& held, const std::optional<Periods>&) { return distribution(held, "saleChanel", "channel"); });
  serve("/analytics/sales/by-payment-method", false, [](const Holdings& held, const std::optional<Periods>&) {
    return distribution(held, "paymentMethod", "paymentMethod");
  });
  serve("/analytics/products/ranking", false, ranking);
  serve("/analytics/products/by-category", false, byCategory);
  serve("/analytics/customers/top", false, topCustomers);
  serve("/analytics/customers/new", true, newCustomers);
  serve("/analytics/documents/status", false, documentStatus);
  serve("/analytics/documents/status-series", true, documentStatusSeries);
}

SandboxAnalytics* SandboxAnalytics::of(SandboxServer& server) {
  // The empty name matches a child of any name. The result is null until installAnalyticsRoutes()
  // has run for this server.
  return server.findChild<SandboxAnalytics*>(QString(), Qt::FindDirectChildrenOnly);
}

void installAnalyticsRoutes(SandboxServer& server) { new SandboxAnalytics(server); }

}  // namespace tallora::sandbox
