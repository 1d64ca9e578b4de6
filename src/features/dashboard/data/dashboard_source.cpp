#include "features/dashboard/data/dashboard_source.h"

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
    failure = std::current_exception();
  }
  const QJsonValue movementsBody = co_await std::move(movementsRequest);
  if (failure) std::rethrow_exception(failure);
  const QJsonArray items = DashboardJson::list(DashboardJson::unwrap(movementsBody).value(QStringLiteral("content")));
  co_return DashboardData::fromJson(DashboardJson::unwrap(dashboardBody), items);
}

}  // namespace tallora
