#pragma once

#include "core/network/http/http_client.h"
#include "features/analytics/data/models/analytics_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tallora {

// The eleven GET requests under "/analytics/" through the shared client.
// Replies are the envelope, or an object whose "status" is exactly "OK" with
// the envelope in "body". Failures pass up: the client's as raised, a reply
// that is not an object, an envelope without data or data of the wrong shape
// as FormatExceptions. Each request only holds the client (not this object)
// while it waits. The granularity arrives as its API text.
class AnalyticsRemoteDatasource {
 public:
  explicit AnalyticsRemoteDatasource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<DashboardKpisModel> getDashboardKpis(const QString& environment) const;
  QCoro::Task<QList<DashboardTrendPointModel>> getDashboardTrend(const QString& environment) const;
  QCoro::Task<QList<SalesSeriesPointModel>> getSalesSeries(const QString& environment,
                                                           const QString& granularity) const;
  QCoro::Task<DistributionSummaryModel<ChannelDistributionModel>> getSalesByChannel(const QString& environment) const;
  QCoro::Task<DistributionSummaryModel<PaymentMethodDistributionModel>> getSalesByPaymentMethod(
      const QString& environment) const;
  QCoro::Task<QList<ProductRankingModel>> getProductRanking(const QString& environment) const;
  QCoro::Task<DistributionSummaryModel<CategoryDistributionModel>> getCategoryDistribution(
      const QString& environment) const;
  QCoro::Task<QList<TopCustomerModel>> getTopCustomers(const QString& environment) const;
  QCoro::Task<QList<NewCustomersPointModel>> getNewCustomers(const QString& granularity) const;
  QCoro::Task<QList<DocumentStatusPointModel>> getDocumentStatus(const QString& environment) const;
  QCoro::Task<QList<DocumentStatusSeriesPointModel>> getDocumentStatusSeries(const QString& environment,
                                                                             const QString& granularity) const;

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
