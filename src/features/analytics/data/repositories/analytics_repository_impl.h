/*
 * Declares the repository that the domain's interface stands for, backed by the remote data
 * source. Callers hold it as an AnalyticsRepository and pass domain types; the models and the
 * granularity's API text stay behind this class. It stores nothing but a shared pointer to the
 * data source, so calls share no results and several may wait at once.
 */
#pragma once

#include "features/analytics/data/datasources/analytics_remote_datasource.h"
#include "features/analytics/domain/repositories/analytics_repository.h"

#include <memory>

namespace tallora {

// Awaits the data source and maps its models to entities, in order.
class AnalyticsRepositoryImpl : public AnalyticsRepository {
 public:
  // The pointer is not checked here and each method dereferences it, so it must not be null.
  explicit AnalyticsRepositoryImpl(std::shared_ptr<AnalyticsRemoteDatasource> datasource)
      : datasource_(std::move(datasource)) {}

  // The overrides are not coroutines: the data source is called before they return, and only the
  // wait and the conversion are left to the task.
  QCoro::Task<DashboardKpis> getDashboardKpis(QString environment) override;
  QCoro::Task<QList<DashboardTrendPoint>> getDashboardTrend(QString environment) override;
  QCoro::Task<QList<SalesSeriesPoint>> getSalesSeries(QString environment, Granularity granularity) override;
  QCoro::Task<DistributionSummary<ChannelDistribution>> getSalesByChannel(QString environment) override;
  QCoro::Task<DistributionSummary<PaymentMethodDistribution>> getSalesByPaymentMethod(QString environment) override;
  QCoro::Task<QList<ProductRanking>> getProductRanking(QString environment) override;
  QCoro::Task<DistributionSummary<CategoryDistribution>> getCategoryDistribution(QString environment) override;
  QCoro::Task<QList<TopCustomer>> getTopCustomers(QString environment) override;
  QCoro::Task<QList<NewCustomersPoint>> getNewCustomers(Granularity granularity) override;
  QCoro::Task<QList<DocumentStatusPoint>> getDocumentStatus(QString environment) override;
  QCoro::Task<QList<DocumentStatusSeriesPoint>> getDocumentStatusSeries(QString environment,
                                                                        Granularity granularity) override;

 private:
  std::shared_ptr<AnalyticsRemoteDatasource> datasource_;
};

}  // namespace tallora
