/*
 * Connects the data source's requests to the domain's entities. Each method is an ordinary
 * function that starts a request and hands its task to one of two coroutine templates, which wait
 * for the models and convert them. Those coroutines are free functions that own the task they were
 * given, so the task returned to the caller does not refer to the repository. A failed request
 * rethrows at the co_await, skips the conversion and reaches whoever awaits the returned task.
 */
#include "features/analytics/data/repositories/analytics_repository_impl.h"

namespace tallora {
namespace {

// The request's models as entities; the frame holds only the request.
template <class Model>
QCoro::Task<decltype(Model{}.toEntity())> one(QCoro::Task<Model> request) {
  // The task is a by-value parameter and so lives in this coroutine's frame until the conversion
  // is done. Also serves the distribution summaries, whose toEntity converts their items.
  const Model model = co_await std::move(request);
  auto entity = model.toEntity();
  co_return entity;
}

// For replies that are bare lists: n models give n entities in the same order, and an empty list
// gives an empty list.
template <class Model>
QCoro::Task<QList<decltype(Model{}.toEntity())>> many(QCoro::Task<QList<Model>> request) {
  const QList<Model> models = co_await std::move(request);
  QList<decltype(Model{}.toEntity())> entities;
  entities.reserve(models.size());
  for (const Model& model : models) entities.append(model.toEntity());
  co_return entities;
}

}  // namespace

QCoro::Task<DashboardKpis> AnalyticsRepositoryImpl::getDashboardKpis(QString environment) {
  // The data source takes the text by reference, while this parameter ends with the call; the
  // reference must not be read after the request has suspended. The same holds for the methods
  // below.
  return one(datasource_->getDashboardKpis(environment));
}

QCoro::Task<QList<DashboardTrendPoint>> AnalyticsRepositoryImpl::getDashboardTrend(QString environment) {
  return many(datasource_->getDashboardTrend(environment));
}

QCoro::Task<QList<SalesSeriesPoint>> AnalyticsRepositoryImpl::getSalesSeries(QString environment,
                                                                            Granularity granularity) {
  // The API text is a temporary that lasts only to the end of this statement, so it too must be
  // read before the request first suspends.
  return many(datasource_->getSalesSeries(environment, granularityApiText(granularity)));
}

QCoro::Task<DistributionSummary<ChannelDistribution>> AnalyticsRepositoryImpl::getSalesByChannel(QString environment) {
  return one(datasource_->getSalesByChannel(environment));
}

QCoro::Task<DistributionSummary<PaymentMethodDistribution>> AnalyticsRepositoryImpl::getSalesByPaymentMethod(
    QString environment) {
  return one(datasource_->getSalesByPaymentMethod(environment));
}

QCoro::Task<QList<ProductRanking>> AnalyticsRepositoryImpl::getProductRanking(QString environment) {
  return many(datasource_->getProductRanking(environment));
}

QCoro::Task<DistributionSummary<CategoryDistribution>> AnalyticsRepositoryImpl::getCategoryDistribution(
    QString environment) {
  return one(datasource_->getCategoryDistribution(environment));
}

QCoro::Task<QList<TopCustomer>> AnalyticsRepositoryImpl::getTopCustomers(QString environment) {
  return many(datasource_->getTopCustomers(environment));
}

QCoro::Task<QList<NewCustomersPoint>> AnalyticsRepositoryImpl::getNewCustomers(Granularity granularity) {
  // Carries no environment, only the grouping period.
  return many(datasource_->getNewCustomers(granularityApiText(granularity)));
}

QCoro::Task<QList<DocumentStatusPoint>> AnalyticsRepositoryImpl::getDocumentStatus(QString environment) {
  return many(datasource_->getDocumentStatus(environment));
}

QCoro::Task<QList<DocumentStatusSeriesPoint>> AnalyticsRepositoryImpl::getDocumentStatusSeries(
    QString environment, Granularity granularity) {
  return many(datasource_->getDocumentStatusSeries(environment, granularityApiText(granularity)));
}

}  // namespace tallora
