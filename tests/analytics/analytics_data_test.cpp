/*
 * Checks the path from the server's JSON to analytics models, and the requests that a load sends.
 * The fixture tests queue a canned reply, call the data source and compare the result, or the
 * error raised, as one short text. The remaining tests call the value readers and word parsers
 * directly, without any server. Expected error texts are compared whole, so changing a message
 * means changing it here too.
 */
#include "analytics/analytics_fixture.h"
#include "core/network/api_exception.h"
#include "features/analytics/domain/entities/analytics_environment.h"
#include "features/analytics/domain/entities/invoice_status.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tallora::testing {
namespace {

const QString kRanking = QStringLiteral("GET /analytics/products/ranking");
// What every envelope of the server carries besides its fields.
const QByteArray kMeta = R"("meta":{"correlationId":"c-1","timestamp":"2026-01-01T00:00:00Z","path":"/analytics"})";

// Runs a request to its end and turns either result into text. The prefixes "api: " and "fails: "
// show which kind of exception came up, so a case also fails when the right message arrives
// through the wrong type. Other exceptions escape and fail the test.
template <class T, class Format>
std::string outcome(QCoro::Task<T> task, Format format) {
  try {
    return format(awaitTask(std::move(task))).toStdString();
  } catch (const ApiException& e) {
    return "api: " + e.code().toStdString();
  } catch (const AppError& e) {
    return "fails: " + e.message().toStdString();
  }
}

// Flattens the rows to "[name=revenue,...]", so order, count and values are checked in one
// comparison.
QString rankingText(const QList<ProductRankingModel>& models) {
  QStringList rows;
  for (const auto& model : models) rows << model.name + u'=' + QString::number(model.revenue);
  return QStringLiteral("[") + rows.join(u',') + u']';
}

// Puts the summary's total ahead of its rows, because the total is read separately and is not
// worked out from them.
QString channelText(const DistributionSummaryModel<ChannelDistributionModel>& summary) {
  QStringList rows;
  for (const auto& item : summary.items) rows << item.channel + u'=' + QString::number(item.total);
  return QString::number(summary.total) + QStringLiteral(" [") + rows.join(u',') + u']';
}

using AnalyticsData = AnalyticsFixture;

TEST_F(AnalyticsData, ALoadSendsTheElevenRequestsInOrderWithTheirExactQueryKeys) {
  // The environment given here must reappear in the query of every request but the one for new
  // customers, which takes just the granularity.
  const auto notifier = makeNotifier(QStringLiteral("2"));
  // Created before the load, so that its first log lines are captured too.
  LogCapture log;
  // Changing the granularity is what triggers the load under test.
  awaitTask(notifier->setGranularity(Granularity::day));
  // Stops here on a failed load and prints its cause, since the comparisons below would then say
  // little.
  ASSERT_FALSE(notifier->state().hasError()) << notifier->state().errorDescription().toStdString();
  // Compares the whole list, so an extra, missing or reordered request fails, as does an added
  // query key.
  EXPECT_EQ(analyticsRequests(), (QStringList{
                                     "/analytics/dashboard/kpis?environment=2",
                                     "/analytics/dashboard/trend?environment=2",
                                     "/analytics/sales/series?environment=2&granularity=DAY",
                                     "/analytics/sales/by-channel?environment=2",
                                     "/analytics/sales/by-payment-method?environment=2",
                                     "/analytics/products/ranking?environment=2",
                                     "/analytics/products/by-category?environment=2",
                                     "/analytics/customers/top?environment=2",
                                     "/analytics/customers/new?granularity=DAY",
                                     "/analytics/documents/status?environment=2",
                                     "/analytics/documents/status-series?environment=2&granularity=DAY",
                                 }));
  // Only the first three requests write their lines, before and after.
  EXPECT_TRUE(log.contains("🔌 [AnalyticsDS] GET /analytics/dashboard/kpis environment=2"));
  EXPECT_TRUE(log.contains("🔌 [AnalyticsDS] ← 200 /analytics/sales/series"));
  // The wording differs between requests: this line says "env", while the one for the key figures
  // says "environment".
  EXPECT_TRUE(log.contains("🔌 [AnalyticsDS] GET /analytics/sales/series env=2 granularity=DAY"));
  // The fourth request is the first one without a log line of its own.
  EXPECT_FALSE(log.contains("🔌 [AnalyticsDS] GET /analytics/sales/by-channel"));
  EXPECT_TRUE(log.contains("📊 [Analytics] Iniciando _fetchAll (env=2, granularity=Granularity.day)"));
  EXPECT_TRUE(log.contains("📊 [Analytics] ✅ getSalesByChannel OK (total: 0, items: 0)"));
  EXPECT_TRUE(log.contains("📊 [Analytics] ✅ getDocumentStatus OK (0 estados)"));
  EXPECT_TRUE(log.contains("📊 [Analytics] _fetchAll completado"));
}

TEST_F(AnalyticsData, EnvelopeVariantsAndDataShapes) {
  // A complete envelope to nest inside another. Its row is named Inner and those around it Outer
  // or nothing, so the result shows which level was read.
  const QByteArray inner = R"({)" + kMeta + R"(,"success":true,"code":"OK","message":"m","data":[{"name":"Inner","revenue":2}]})";
  struct Case {
    const char* name;
    QByteArray body;
    std::string expected;
  };
  // The nested envelope is used when status is exactly "OK" and body is an object; otherwise the
  // outer object is read. After that, success must be true and data must be a list of objects, or
  // the call fails. Single fields are more forgiving: a null name reads as empty, a number as a
  // name becomes text, and a quoted or absent revenue counts as 0.
  const QList<Case> cases{
      {"status OK with an envelope in body", R"({"status":"OK","body":)" + inner + "}", "[Inner=2]"},
      {"status in lower case: the outer object",
       R"({"status":"ok","body":)" + inner + R"(,)" + kMeta + R"(,"success":true,"code":"OK","message":"m","data":[{"name":"Outer"}]})",
       "[Outer=0]"},
      {"body as text: the outer object",
       R"({"status":"OK","body":"x",)" + kMeta + R"(,"success":true,"code":"OK","message":"m","data":[]})", "[]"},
      {"data null although success", R"({)" + kMeta + R"(,"success":true,"code":"OK","message":"m","data":null})",
       "fails: La respuesta OK no contiene datos."},
      {"data absent, another code", R"({)" + kMeta + R"(,"success":true,"code":"EMPTY","message":"m"})",
       "fails: La respuesta EMPTY no contiene datos."},
      {"success false with data", R"({)" + kMeta + R"(,"success":false,"code":"X","message":"m","data":[{"name":"Kept","revenue":1.5}]})",
       "api: X"},  // figures the server marks as failed are not figures
      {"not an object", R"([1,2])", "fails: La respuesta del servidor no tiene un formato válido."},
      {"data not a list", R"({)" + kMeta + R"(,"success":true,"code":"OK","message":"m","data":{"name":"A"}})",
       "fails: El contenido de data no tiene un formato válido."},
      {"an element not an object", R"({)" + kMeta + R"(,"success":true,"code":"OK","message":"m","data":[3]})",
       "fails: El contenido de data no tiene un formato válido."},
      {"lenient values",
       R"({)" + kMeta + R"(,"success":true,"code":"OK","message":"m","data":[{"name":null,"revenue":"150.25"},{"name":17,"revenue":3}]})",
       "[=0,17=3]"},
  };
  for (const Case& c : cases) {
    // Each reply serves one request, so it is queued anew just before each call.
    analytics->replyOnce(kRanking, reply(c.body));
    EXPECT_EQ(outcome(datasource().getProductRanking(QStringLiteral("1")), rankingText), c.expected) << c.name;
  }
  // An error status comes up as the client raises it.
  analytics->replyOnce(kRanking, reply(R"({)" + kMeta + R"(,"success":false,"code":"BOOM","message":"Falló"})", 500));
  // With status 500 the server's message arrives through the "fails" branch; the code BOOM does
  // not show, unlike X in the table above.
  EXPECT_EQ(outcome(datasource().getProductRanking(QStringLiteral("1")), rankingText), "fails: Falló");
}

TEST_F(AnalyticsData, DistributionsNeedTheirItemsButNotTheirTotal) {
  // Wraps the given data in a successful envelope, so that just the shape of data varies between
  // the checks.
  const auto distribution = [&](const QByteArray& data) {
    analytics->replyOnce(kChannels, reply(R"({)" + kMeta + R"(,"success":true,"code":"OK","message":"m","data":)" + data + "}"));
    return outcome(datasource().getSalesByChannel(QStringLiteral("1")), channelText);
  };
  EXPECT_EQ(distribution(R"({"total":12.5,"items":[{"channel":"POS","total":12.5}]})"), "12.5 [POS=12.5]");
  // A missing total reads as 0, while a missing or wrongly typed items list is an error, as the
  // next checks show.
  EXPECT_EQ(distribution(R"({"items":[]})"), "0 []");
  EXPECT_EQ(distribution(R"({"total":3})"), "fails: El contenido de data no tiene un formato válido.");
  EXPECT_EQ(distribution(R"({"total":3,"items":{}})"), "fails: El contenido de data no tiene un formato válido.");
  EXPECT_EQ(distribution(R"([])"), "fails: El contenido de data no tiene un formato válido.");
}

TEST(AnalyticsReaders, LenientValues) {
  // The value is wrapped in a list and taken out again because QJsonDocument expects an object or
  // array at the top level.
  const auto value = [](const char* json) { return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0); };
  struct Case {
    const char* json;
    double real;
    qint64 whole;
    QString text;
  };
  // Whole numbers are cut towards zero, so -3.9 gives -3, and 1e30 stops at the largest qint64
  // instead of overflowing. Quoted numbers are not parsed: "12.5" is 0 as a number but keeps its
  // text. Null becomes empty text, while true and {} keep their JSON spelling.
  const QList<Case> cases{
      {"12.5", 12.5, 12, "12.5"},  {"3.9", 3.9, 3, "3.9"},     {"-3.9", -3.9, -3, "-3.9"},
      {"17", 17, 17, "17"},        {"\"12.5\"", 0, 0, "12.5"}, {"null", 0, 0, ""},
      {"true", 0, 0, "true"},      {"{}", 0, 0, "{}"},         {"1e30", 1e30, std::numeric_limits<qint64>::max(), "1e+30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(analyticsToDouble(value(c.json)), c.real) << c.json;
    EXPECT_EQ(analyticsToInt(value(c.json)), c.whole) << c.json;
    EXPECT_EQ(analyticsToString(value(c.json)), c.text) << c.json;
  }
  // Undefined is what QJsonObject returns for an absent key, so a missing field reads as empty
  // text.
  EXPECT_EQ(analyticsToString(QJsonValue(QJsonValue::Undefined)), "");
}

TEST(AnalyticsReaders, StatusWordsAndEnvironments) {
  // Words are trimmed, matched in any letter case, and may use a space for the underscore, but not
  // a hyphen: NO-AUTORIZADO becomes desconocido. Unknown and empty words are grouped as pending,
  // not as rejected.
  const QList<std::pair<QString, QString>> statuses{
      {" autorizado ", "InvoiceStatus.autorizado InvoiceStatusGroup.valid"},
      {"NO_AUTORIZADO", "InvoiceStatus.noAutorizado InvoiceStatusGroup.rejected"},
      {"RIDE_GENERADO", "InvoiceStatus.rideGenerado InvoiceStatusGroup.valid"},
      {"anulado", "InvoiceStatus.anulado InvoiceStatusGroup.rejected"},
      {"DEVUELTO", "InvoiceStatus.devuelto InvoiceStatusGroup.pending"},
      {"", "InvoiceStatus.desconocido InvoiceStatusGroup.pending"},
      {" no autorizado ", "InvoiceStatus.noAutorizado InvoiceStatusGroup.rejected"},
      {"RIDE GENERADO", "InvoiceStatus.rideGenerado InvoiceStatusGroup.valid"},
      {"NO-AUTORIZADO", "InvoiceStatus.desconocido InvoiceStatusGroup.pending"},
  };
  for (const auto& [word, expected] : statuses) {
    const InvoiceStatus status = InvoiceStatus::fromApi(word);
    // Joins status and group, so that one comparison covers both the parsed word and the group it
    // leads to.
    EXPECT_EQ(status.toString() + u' ' + invoiceStatusGroupName(status.group()), expected) << word.toStdString();
  }
  // Outer spaces and letter case do not matter here either, and an empty or absent value falls
  // back to "1".
  const QList<std::pair<std::optional<QString>, QString>> environments{
      {QStringLiteral(" prod "), "2"},      {QStringLiteral("Production"), "2"}, {QStringLiteral("PRODUCCION"), "1"},
      {QStringLiteral("PRUEBAS"), "1"},     {QStringLiteral(""), "1"},           {std::nullopt, "1"},
  };
  for (const auto& [word, code] : environments) {
    EXPECT_EQ(AnalyticsEnvironment::fromTaxpayerEnvironment(word), code) << word.value_or("none").toStdString();
  }
}

}  // namespace
}  // namespace tallora::testing
