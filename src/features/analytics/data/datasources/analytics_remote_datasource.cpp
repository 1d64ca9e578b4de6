/*
 * Fetches the analytics figures with one GET per public method and turns each reply into models.
 * The methods choose the path, the query and the log text; fetch() awaits the client, has
 * envelopeOf() unwrap the reply, parses it with the given reader and ends in either data or an
 * exception. fetchList() and fetchDistribution() supply the readers for plain arrays and for a
 * total with its items. No public method is a coroutine itself: each hands back the task of
 * fetch(), and client_ is the only member they use.
 */
#include "features/analytics/data/datasources/analytics_remote_datasource.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/api_exception.h"
#include "core/network/api_response.h"

#include <QJsonArray>

namespace tallora {
namespace {

const QString kAnalyticsSourceTag = QStringLiteral("🔌 [AnalyticsDS] ");

FormatException badData() { return FormatException(QStringLiteral("El contenido de data no tiene un formato válido.")); }

// "environment" when given, then "granularity" when given.
HttpQuery queryOf(const QString& environment, const QString& granularity) {
  HttpQuery query;
  // An empty string leaves its parameter out, which is how callers that need only one of the two
  // use this function.
  if (!environment.isEmpty()) query.append({QStringLiteral("environment"), environment});
  if (!granularity.isEmpty()) query.append({QStringLiteral("granularity"), granularity});
  return query;
}

// The envelope of a reply: the "body" of an object whose "status" is exactly
// "OK" when that is an object, else the reply's object itself.
QJsonObject envelopeOf(const HttpResponse& reply) {
  if (!reply.json.isObject()) {
    throw FormatException(QStringLiteral("La respuesta del servidor no tiene un formato válido."));
  }
  const QJsonObject outer = reply.json.toObject();
  const QJsonValue body = outer.value(QStringLiteral("body"));
  // The comparison covers type and exact text, so "ok" or a numeric 200 keeps the outer object, as
  // does a body that is an array or null.
  if (outer.value(QStringLiteral("status")) == QJsonValue(QStringLiteral("OK")) && body.isObject()) return body.toObject();
  return outer;
}

// Sends one GET and reads the envelope's data with `reader`. Everything it
// uses travels by value, so the frame never reaches back into its caller.
template <class T, class Reader>
QCoro::Task<T> fetch(std::shared_ptr<HttpClient> client, QString path, HttpQuery query, QString logLine,
                     Reader reader) {
  // An empty log text silences both the request and the reply line; only the key figures, the
  // trend and the sales series pass one.
  const bool logged = !logLine.isEmpty();
  if (logged) debugLog(kAnalyticsSourceTag + QStringLiteral("GET ") + path + logLine);
  HttpRequestOptions options;
  options.query = std::move(query);
  // The path is not moved, because the log line after the await still reads it.
  const HttpResponse reply = co_await client->get(path, std::move(options));
  if (logged) debugLog(kAnalyticsSourceTag + QStringLiteral("← ") + QString::number(reply.statusCode) + u' ' + path);
  const ApiResponse<T> envelope = ApiResponse<T>::fromJson(envelopeOf(reply), reader);
  // Figures the server itself marks as failed are never shown as figures.
  if (!envelope.success) throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
  // Tested after success, so a failed reply without data reports the server's own code and message
  // and not this error.
  if (!envelope.data) {
    throw FormatException(QStringLiteral("La respuesta ") + envelope.code + QStringLiteral(" no contiene datos."));
  }
  // The envelope is const, so the data is copied into a local that co_return can then move out.
  T data = *envelope.data;
  co_return data;
}

QJsonObject objectOf(const QJsonValue& value) {
  // A missing key reads as an undefined value, which is no object either and so is refused here.
  if (!value.isObject()) throw badData();
  return value.toObject();
}

template <class Model>
QList<Model> listOf(const QJsonValue& value) {
  if (!value.isArray()) throw badData();
  QList<Model> models;
  const QJsonArray array = value.toArray();
  models.reserve(array.size());
  // One element that is not an object fails the whole list, so a caller never gets a shortened
  // one; an empty array gives an empty list.
  for (const QJsonValue& element : array) models.append(Model::fromJson(objectOf(element)));
  return models;
}

template <class Model>
DistributionSummaryModel<Model> distributionOf(const QJsonValue& value) {
  const QJsonObject object = objectOf(value);
  // A reply without "items" throws in listOf(), so a distribution without rows must still send an
  // empty array.
  return {analyticsToDouble(object.value(QStringLiteral("total"))), listOf<Model>(object.value(QStringLiteral("items")))};
}

template <class Model>
QCoro::Task<QList<Model>> fetchList(std::shared_ptr<HttpClient> client, QString path, HttpQuery query,
                                    QString logLine = {}) {
  // Hands the task on without awaiting it; fetch() takes its parameters by value, so the moved
  // arguments live in its frame and not in this function's.
  return fetch<QList<Model>>(std::move(client), std::move(path), std::move(query), std::move(logLine),
                             &listOf<Model>);
}

template <class Model>
QCoro::Task<DistributionSummaryModel<Model>> fetchDistribution(std::shared_ptr<HttpClient> client, QString path,
                                                               QString environment) {
  // Distributions take no granularity and pass an empty log text, so they leave no trace in the
  // log.
  return fetch<DistributionSummaryModel<Model>>(std::move(client), std::move(path), queryOf(environment, {}), {},
                                                &distributionOf<Model>);
}

}  // namespace

QCoro::Task<DashboardKpisModel> AnalyticsRemoteDatasource::getDashboardKpis(const QString& environment) const {
  // The one request that always names its environment.
  HttpQuery query{{QStringLiteral("environment"), environment}};
  // Copying the shared pointer into the frame of fetch() keeps the client alive even if this
  // datasource is destroyed while the reply is pending.
  return fetch<DashboardKpisModel>(client_, QStringLiteral("/analytics/dashboard/kpis"), std::move(query),
                                   QStringLiteral(" environment=") + environment,
                                   [](const QJsonValue& value) { return DashboardKpisModel::fromJson(objectOf(value)); });
}

QCoro::Task<QList<DashboardTrendPointModel>> AnalyticsRemoteDatasource::getDashboardTrend(
    const QString& environment) const {
  return fetchList<DashboardTrendPointModel>(client_, QStringLiteral("/analytics/dashboard/trend"),
                                             queryOf(environment, {}), QStringLiteral(" env=") + environment);
}

QCoro::Task<QList<SalesSeriesPointModel>> AnalyticsRemoteDatasource::getSalesSeries(const QString& environment,
                                                                                    const QString& granularity) const {
  // With an empty granularity the query omits the parameter, but the log line still ends in
  // "granularity=".
  return fetchList<SalesSeriesPointModel>(
      client_, QStringLiteral("/analytics/sales/series"), queryOf(environment, granularity),
      QStringLiteral(" env=") + environment + QStringLiteral(" granularity=") + granularity);
}

QCoro::Task<DistributionSummaryModel<ChannelDistributionModel>> AnalyticsRemoteDatasource::getSalesByChannel(
    const QString& environment) const {
  return fetchDistribution<ChannelDistributionModel>(client_, QStringLiteral("/analytics/sales/by-channel"),
                                                     environment);
}

QCoro::Task<DistributionSummaryModel<PaymentMethodDistributionModel>>
AnalyticsRemoteDatasource::getSalesByPaymentMethod(const QString& environment) const {
  return fetchDistribution<PaymentMethodDistributionModel>(
      client_, QStringLiteral("/analytics/sales/by-payment-method"), environment);
}

QCoro::Task<QList<ProductRankingModel>> AnalyticsRemoteDatasource::getProductRanking(const QString& environment) const {
  return fetchList<ProductRankingModel>(client_, QStringLiteral("/analytics/products/ranking"),
                                        queryOf(environment, {}));
}

QCoro::Task<DistributionSummaryModel<CategoryDistributionModel>> AnalyticsRemoteDatasource::getCategoryDistribution(
    const QString& environment) const {
  return fetchDistribution<CategoryDistributionModel>(client_, QStringLiteral("/analytics/products/by-category"),
                                                      environment);
}

QCoro::Task<QList<TopCustomerModel>> AnalyticsRemoteDatasource::getTopCustomers(const QString& environment) const {
  return fetchList<TopCustomerModel>(client_, QStringLiteral("/analytics/customers/top"), queryOf(environment, {}));
}

QCoro::Task<QList<NewCustomersPointModel>> AnalyticsRemoteDatasource::getNewCustomers(
    const QString& granularity) const {
  // The one request that never names an environment; an empty granularity as well leaves the query
  // empty.
  return fetchList<NewCustomersPointModel>(client_, QStringLiteral("/analytics/customers/new"),
                                           queryOf({}, granularity));
}

QCoro::Task<QList<DocumentStatusPointModel>> AnalyticsRemoteDatasource::getDocumentStatus(
    const QString& environment) const {
  return fetchList<DocumentStatusPointModel>(client_, QStringLiteral("/analytics/documents/status"),
                                             queryOf(environment, {}));
}

QCoro::Task<QList<DocumentStatusSeriesPointModel>> AnalyticsRemoteDatasource::getDocumentStatusSeries(
    const QString& environment, const QString& granularity) const {
  // Takes the same two optional parameters as getSalesSeries(), but gives no log text.
  return fetchList<DocumentStatusSeriesPointModel>(client_, QStringLiteral("/analytics/documents/status-series"),
                                                   queryOf(environment, granularity));
}

}  // namespace tallora
