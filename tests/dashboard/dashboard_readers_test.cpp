/*
 * Feeds hand-written JSON and plain values through the dashboard's readers and formatters and
 * compares the results with tables, with no window, server or container. Raw values pass first
 * through DashboardJson's lenient readers, then whole bodies through unwrap and
 * DashboardData::fromJson, and last the figures through DashboardFormat. The final test joins both
 * ends, from an invoice's JSON to the line its activity row shows. The tests share nothing but the
 * two parsing helpers, so they can run in any order.
 */
#include "features/dashboard/data/dashboard_data.h"
#include "features/dashboard/data/dashboard_json.h"
#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/dashboard/presentation/widgets/activity_card.h"
#include "support/scoped_time_zone.h"

#include <cmath>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// Text that is not a JSON object gives an empty object rather than a failure, so a typo in a
// literal shows up as missing keys.
QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

// One value of an object, as the readers get it.
QJsonValue valueOf(const char* json) { return parse(json).value(QStringLiteral("v")); }

// Each literal goes through all three readers, since the same value may be good for one and not
// for another: "7.5" is a real and a text but counts as 0. The fallback text stands in for null
// and missing values only.
TEST(DashboardReaders, CountsAmountsAndTextsReadLeniently) {
  struct Case {
    const char* json;
    qint64 integer;
    double real;
    QString text;
  };
  // A lone comma is a decimal mark, so "2,5" is 2.5, while a comma together with a point is
  // refused and reads as 0. 9007199254740993 is 2^53 + 1, which no double holds: the integer
  // reader must not pass through one, and the real reader gives the neighbour ending in 992.
  const QList<Case> cases{
      {R"({"v": 7})", 7, 7, "7"},
      {R"({"v": 7.0})", 7, 7, "7"},        // a whole-valued real is that count
      {R"({"v": "7"})", 7, 7, "7"},
      {R"({"v": "7.0"})", 7, 7, "7.0"},
      {R"({"v": 7.5})", 0, 7.5, "7.5"},     // a count with a fraction is no count
      {R"({"v": "1234.5"})", 0, 1234.5, "1234.5"},
      // Read as every number of a server is.
      {R"({"v": "2,5"})", 0, 2.5, "2,5"},
      {R"({"v": "7,0"})", 7, 7, "7,0"},
      {R"({"v": "1,234.5"})", 0, 0, "1,234.5"},
      {R"({"v": "9007199254740993"})", 9007199254740993, 9007199254740992.0, "9007199254740993"},
      {R"({"v": "abc"})", 0, 0, "abc"},
      {R"({"v": true})", 0, 0, "true"},
      {R"({"v": null})", 0, 0, "fallback"},
      {R"({})", 0, 0, "fallback"},
      {R"({"v": ""})", 0, 0, ""},           // an empty text stays empty
      {R"({"v": [1]})", 0, 0, "[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(DashboardJson::integer(valueOf(c.json)), c.integer);
    // Exact comparison is meant here: each expected real is the very double the reader should
    // return.
    EXPECT_EQ(DashboardJson::real(valueOf(c.json)), c.real);
    EXPECT_EQ(DashboardJson::text(valueOf(c.json), QStringLiteral("fallback")), c.text);
  }
}

// The reader keeps the time specification it was given and converts nothing; turning UTC into the
// shop's time is left to the display. Text without an offset counts as local time, and a date
// alone as midnight.
TEST(DashboardReaders, DatesStayAsParsed) {
  const auto utc = DashboardJson::dateTime(valueOf(R"({"v": "2024-05-01T10:00:00Z"})"));
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->timeSpec(), Qt::UTC);
  EXPECT_EQ(utc->time(), QTime(10, 0));
  const auto local = DashboardJson::dateTime(valueOf(R"({"v": "2024-05-01T10:00:00.250"})"));
  ASSERT_TRUE(local);
  EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(local->time(), QTime(10, 0, 0, 250));
  const auto dateOnly = DashboardJson::dateTime(valueOf(R"({"v": "2024-05-01"})"));
  ASSERT_TRUE(dateOnly);
  EXPECT_EQ(dateOnly->time(), QTime(0, 0));
  // Only ISO order is read. A day-first date gives no value instead of a guess between day and
  // month.
  EXPECT_FALSE(DashboardJson::dateTime(valueOf(R"({"v": "01/05/2024"})")));
  EXPECT_FALSE(DashboardJson::dateTime(valueOf(R"({"v": null})")));
}

// The same object is read bare and wrapped in "data", and both must give equal results. It mixes
// numbers, numeric texts, nulls, missing keys and an item of the wrong type.
TEST(DashboardReaders, TheDashboardObjectReadsUnderDataOrAtTheTop) {
  const char* object =
      R"({"summary": {"todaySales": "1234.5", "todayInvoices": 7.0, "todayCustomers": "3", "averageTicket": 176.36,
                      "salesChangePercent": -3.2, "totalCustomers": 56, "newCustomersMonth": 4, "pendingInvoices": 2},
          "sales": [{"label": "ene", "total": 10, "documents": 2}, {"label": "feb"}, "not an object"],
          "recentInvoices": [{"id": "i1", "sequential": "000000152", "customer_name": null, "status": "CREADO",
                              "total": 8.05, "emission_date": "2024-05-01T10:00:00"},
                             {"id": 5, "customer_name": ""}]})";
  const QJsonObject top = parse(object);
  const QJsonObject wrapped{{QStringLiteral("success"), true}, {QStringLiteral("data"), top}};
  for (const QJsonObject& body : {top, wrapped}) {
    // The second argument is the list of movements, which comes from a separate request and is
    // left empty here.
    const DashboardData data = DashboardData::fromJson(DashboardJson::unwrap(body), {});
    EXPECT_EQ(data.summary.todaySales, 1234.5);
    EXPECT_EQ(data.summary.todayInvoices, 7);
    EXPECT_EQ(data.summary.todayCustomers, 3);
    EXPECT_EQ(data.summary.salesChangePercent, -3.2);
    EXPECT_EQ(data.summary.pendingInvoices, 2);
    ASSERT_EQ(data.sales.size(), 3);
    EXPECT_EQ(data.sales[1].label, "feb");
    // A point without a total is kept at 0 rather than dropped, so the chart keeps its periods.
    EXPECT_EQ(data.sales[1].total, 0);
    EXPECT_EQ(data.sales[2].label, "");  // an item that is not an object gives defaults
    ASSERT_EQ(data.recentInvoices.size(), 2);
    // A null name becomes the final consumer, whereas the empty name of the second invoice stays
    // empty: the default replaces absence, not blank text.
    EXPECT_EQ(data.recentInvoices[0].customerName, "Consumidor final");
    EXPECT_EQ(data.recentInvoices[0].sequential, "000000152");
    EXPECT_EQ(data.recentInvoices[0].emissionDate, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    // A numeric id is read as its text, so 5 becomes "5".
    EXPECT_EQ(data.recentInvoices[1].id, "5");
    EXPECT_EQ(data.recentInvoices[1].customerName, "");
    EXPECT_EQ(data.recentInvoices[1].sequential, "");
    EXPECT_FALSE(data.recentInvoices[1].emissionDate);
  }
}

// At this level a missing summary is not an error. A container of the wrong type, such as an
// object under "sales", gives an empty list, while a wrong item inside a proper array still gives
// a row of defaults.
TEST(DashboardReaders, AMissingSummaryIsZerosAndOddShapesAreEmpty) {
  const DashboardData data = DashboardData::fromJson(
      parse(R"({"sales": {"label": "x"}, "recentInvoices": null})"),
      QJsonDocument::fromJson(R"([{"productName": null, "movementType": "SALE", "quantity": "2.5",
                                   "createdAt": "2024-05-01T18:40:00"}, 3])").array());
  EXPECT_EQ(data.summary.todaySales, 0);
  EXPECT_EQ(data.summary.totalCustomers, 0);
  EXPECT_TRUE(data.sales.isEmpty());
  EXPECT_TRUE(data.recentInvoices.isEmpty());
  ASSERT_EQ(data.movements.size(), 2);
  EXPECT_EQ(data.movements[0].productName, "Producto");
  EXPECT_EQ(data.movements[0].quantity, 2.5);
  EXPECT_EQ(data.movements[1].productName, "Producto");
  // A body that is itself an array has no object to offer, so unwrap returns an empty one.
  EXPECT_EQ(DashboardJson::unwrap(QJsonDocument::fromJson("[1]").array()), QJsonObject());
  EXPECT_EQ(DashboardJson::unwrap(parse(R"({"data": [1], "content": []})")).keys(),
            QStringList({"content", "data"}));  // an array under "data": the body itself
}

// Covers the rounding and sign edges: 999.999 carries over to $1.000,00, -0.001 rounds to zero and
// loses its minus, and a value that is not a number shows a dash.
TEST(DashboardFormats, MoneyQuantityGrowthAndLabels) {
  // The app's one money format (MoneyText), also for what no other screen shows.
  const QList<std::pair<double, QString>> money{
      {1234.5, "$1.234,50"},   {-8, "-$8,00"},
      {0, "$0,00"},            {1234567.891, "$1.234.567,89"},
      {999.999, "$1.000,00"},  {12, "$12,00"},
      {-0.001, "$0,00"},       {std::nan(""), "—"},
  };
  for (const auto& [amount, text] : money) EXPECT_EQ(DashboardFormat::money(amount), text) << amount;

  // The sign is always written, and zero takes the plus, in step with isPositiveGrowth(0) below.
  const QList<std::pair<double, QString>> growth{{0, "+0.0%"}, {-3.2, "-3.2%"}, {12.345, "+12.3%"}, {100, "+100.0%"}};
  for (const auto& [percent, text] : growth) EXPECT_EQ(DashboardFormat::growth(percent), text) << percent;
  EXPECT_TRUE(DashboardFormat::isPositiveGrowth(0));
  EXPECT_FALSE(DashboardFormat::isPositiveGrowth(-0.1));
  EXPECT_FALSE(DashboardFormat::isPositiveGrowth(std::nan("")));

  // Whole quantities show no decimals, others two.
  EXPECT_EQ(DashboardFormat::quantity(3), "3");
  EXPECT_EQ(DashboardFormat::quantity(2.5), "2.50");

  // Types match in either case. A type without a label of its own, such as TRANSFER_IN, and an
  // empty one share the general text.
  const QList<std::pair<QString, QString>> labels{
      {"IN", "Ingreso de inventario"},      {"purchase", "Compra registrada"},
      {"ADJUSTMENT_IN", "Ajuste positivo"}, {"OUT", "Salida de inventario"},
      {"adjustment_out", "Ajuste negativo"}, {"SALE", "Venta registrada"},
      {"ADJUSTMENT", "Ajuste de existencias"}, {"TRANSFER_IN", "Movimiento de inventario"},
      {"", "Movimiento de inventario"},
  };
  for (const auto& [type, label] : labels) EXPECT_EQ(DashboardFormat::movementLabel(type), label) << type.toStdString();

  EXPECT_EQ(DashboardFormat::shortDate(QDateTime(QDate(2024, 3, 5), QTime(9, 7))), "05/03 · 09:07");
}

// The recent activity's times are the shop's clock, as the invoice list
// shows them: an invoice the server stamped 05:04 UTC was issued at 00:04 in
// Guayaquil, and one stamped 02:30 UTC the evening before.
TEST(DashboardFormats, RecentActivityShowsTheLocalTime) {
  // Fixes the zone, as the expected times would otherwise depend on the machine running the test.
  // Guayaquil is five hours behind UTC, so 02:30 becomes 21:30 of the day before, and the case
  // with offset -05:00 keeps its time.
  const ScopedTimeZone guayaquil("America/Guayaquil");
  const struct {
    const char* emissionDate;
    QString shown;
  } cases[] = {
      {"2026-12-18T05:04:00Z", "18/12 · 00:04"},
      {"2026-12-18T02:30:00.000Z", "17/12 · 21:30"},
      {"2026-12-18T05:04:00-05:00", "18/12 · 05:04"},
      {"2026-12-18T00:04:00", "18/12 · 00:04"},  // no zone: already the local time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emissionDate);
    const QJsonObject json{{"id", "inv-1"}, {"sequential", "000000152"}, {"emission_date", c.emissionDate}};
    const ActivityRow::Content row = ActivityCard::invoiceRow(DashboardInvoice::fromJson(json));
    // The true asks for the narrow form, where the date leads the subtitle: "18/12 · 00:04 · " and
    // then the subtitle.
    EXPECT_EQ(ActivityRow::secondaryLineOf(row, true).toStdString(), (c.shown + QStringLiteral(" · ") + row.subtitle).toStdString());
    // A wide window shows the same time on the row's right.
    ASSERT_TRUE(row.date);
    EXPECT_EQ(DashboardFormat::shortDate(*row.date).toStdString(), c.shown.toStdString());
  }
}

}  // namespace
}  // namespace tallora::testing
