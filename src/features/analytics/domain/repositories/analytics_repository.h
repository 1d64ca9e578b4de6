/*
 * The boundary through which the domain asks for analytics figures without knowing where they come
 * from. Each operation returns a task that yields entities, and the caller has to await it to get
 * the result or the failure. Texts are taken by value, so an implementation written as a coroutine
 * keeps its own copy while it waits.
 */
#pragma once

#include "features/analytics/domain/entities/analytics_entities.h"
#include "features/analytics/domain/entities/granularity.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace tallora {

// The analytics series, one request each; nothing is kept or retried.
class AnalyticsRepository {
 public:
  // Allows an implementation to be deleted through a pointer to this interface.
  virtual ~AnalyticsRepository() = default;

  virtual QCoro::Task<DashboardKpis> getDashboardKpis(QString environment) = 0;
  virtual QCoro::Task<QList<DashboardTrendPoint>> getDashboardTrend(QString environment) = 0;
  virtual QCoro::Task<QList<SalesSeriesPoint>> getSalesSeries(QString environment, Granularity granularity) = 0;
  virtual QCoro::Task<DistributionSummary<ChannelDistribution>> getSalesByChannel(QString environment) = 0;
  virtual QCoro::Task<DistributionSummary<PaymentMethodDistribution>> getSalesByPaymentMethod(QString environment) = 0;
  virtual QCoro::Task<QList<ProductRanking>> getProductRanking(QString environment) = 0;
  virtual QCoro::Task<DistributionSummary<CategoryDistribution>> getCategoryDistribution(QString environment) = 0;
  virtual QCoro::Task<QList<TopCustomer>> getTopCustomers(QString environment) = 0;
  // The one series without an environment; the others all name theirs.
  virtual QCoro::Task<QList<NewCustomersPoint>> getNewCustomers(Granularity granularity) = 0;
  virtual QCoro::Task<QList<DocumentStatusPoint>> getDocumentStatus(QString environment) = 0;
  virtual QCoro::Task<QList<DocumentStatusSeriesPoint>> getDocumentStatusSeries(QString environment,
                                                                                Granularity granularity) = 0;
};

}  // namespace tallora
