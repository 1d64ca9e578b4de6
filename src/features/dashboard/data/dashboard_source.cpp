/*
 * Loads the dashboard's figures and the latest stock movements with two overlapping requests and
 * joins them into one result. The movements' helper swallows its own failure and hands back null,
 * while a failure of the main request is held until both have ended. The main body must then pass
 * a strict check before the lenient parsing, so a bad reply becomes an exception instead of a
 * screen of zeros.
 */
#include "features/dashboard/data/dashboard_source.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/json/page_reader.h"
#include "core/network/api_exception.h"
#include "features/dashboard/data/dashboard_json.h"

#include <exception>
#include <optional>

namespace tallora {
namespace {

// The movements' reply body, or none whatever went wrong.
QCoro::Task<QJsonValue> recentMovements(std::shared_ptr<HttpClient> client) {
  HttpRequestOptions options;
  options.query.append({QStringLiteral("size"), QString::number(DashboardSource::kMovements)});
  try {
    const HttpResponse reply = co_await client->get(QStringLiteral("/inventory-movements/recent"), options);
    co_return reply.json;
  } catch (...) {
    co_return QJsonValue();
  }
}

const QString kUnreadable =
    QStringLiteral("No se pudieron leer las cifras del panel: la respuesta del servidor no es válida.");

bool isNumeric(const QJsonValue& value) { return json::machineNumber(value).has_value(); }

// The dashboard's figures, or a failure: a refused or unreadable reply is
// never read as zeros. Inside a readable reply, single odd values still take
// their defaults.
QJsonObject requireDashboard(const QJsonValue& body) {
  if (!body.isObject()) throw FormatException(kUnreadable);
  const QJsonObject envelope = body.toObject();
  // Only a literal false counts as a refusal: a missing or null "success" compares unequal to it
  // and goes on to the checks below.
  if (envelope.value(QStringLiteral("success")) == QJsonValue(false)) {
    const QString message = envelope.value(QStringLiteral("message")).toString().trimmed();
    throw ApiException(envelope.value(QStringLiteral("code")).toString(),
                       message.isEmpty() ? QStringLiteral("El servidor no entregó las cifras del panel.") : message);
  }
  const QJsonObject dashboard = DashboardJson::unwrap(body);
  const QJsonValue summary = dashboard.value(QStringLiteral("summary"));
  if (!summary.isObject()) throw FormatException(kUnreadable);
  // These three figures are required: if one is missing or not numeric, the whole reply is
  // rejected.
  for (const char* key : {"todaySales", "todayInvoices", "totalCustomers"}) {
    if (!isNumeric(summary.toObject().value(QLatin1String(key)))) throw FormatException(kUnreadable);
  }
  // Sales may be missing or null, but any other type than an array, such as an object, fails the
  // load.
  const QJsonValue sales = dashboard.value(QStringLiteral("sales"));
  if (!sales.isUndefined() && !sales.isNull() && !sales.isArray()) throw FormatException(kUnreadable);
  return dashboard;
}

}  // namespace

QCoro::Task<DashboardData> DashboardSource::load(std::shared_ptr<HttpClient> client) {
  // Both requests are under way before either is awaited.
  QCoro::Task<HttpResponse> dashboardRequest = client->get(QStringLiteral("/billing/dashboard"));
  QCoro::Task<QJsonValue> movementsRequest = recentMovements(client);
  std::exception_ptr failure;
  QJsonValue dashboardBody;
  try {
    const HttpResponse reply = co_await std::move(dashboardRequest);
    dashboardBody = reply.json;
  } catch (...) {
    // C++ allows no co_await inside a catch handler, so the exception is kept here and rethrown
    // once the movements have been awaited.
    failure = std::current_exception();
  }
  const QJsonValue movementsBody = co_await std::move(movementsRequest);
  if (failure) std::rethrow_exception(failure);
  const QJsonArray items = json::pageContent(DashboardJson::unwrap(movementsBody));
  co_return DashboardData::fromJson(requireDashboard(dashboardBody), items);
}

}  // namespace tallora
