/*
 * Gives each repository operation a type of its own, so that callers depend on a single request
 * and not on the whole interface. The class template takes a pointer to a member function and its
 * argument types, and the aliases below bind one operation each. As the operation is part of the
 * type, aliases with equal arguments remain distinct types.
 */
#pragma once

#include "features/analytics/domain/repositories/analytics_repository.h"

#include <memory>

namespace tallora {

// One use case per analytics request; `call` forwards to the repository's
// operation unchanged and validates nothing.
template <auto Operation, class... Args>
class AnalyticsUseCase {
 public:
  explicit AnalyticsUseCase(std::shared_ptr<AnalyticsRepository> repository) : repository_(std::move(repository)) {}
  // The pointer to member still dispatches virtually, so the implementation's override runs.
  // `get()` is needed because shared_ptr has no `->*`. The arguments are copies owned by this call
  // and can be moved on.
  auto call(Args... args) const { return (repository_.get()->*Operation)(std::move(args)...); }

 private:
  // Shared with the other use cases; must not be null when `call` runs.
  std::shared_ptr<AnalyticsRepository> repository_;
};

using GetDashboardKpisUseCase = AnalyticsUseCase<&AnalyticsRepository::getDashboardKpis, QString>;
using GetDashboardTrendUseCase = AnalyticsUseCase<&AnalyticsRepository::getDashboardTrend, QString>;
using GetSalesSeriesUseCase = AnalyticsUseCase<&AnalyticsRepository::getSalesSeries, QString, Granularity>;
using GetSalesByChannelUseCase = AnalyticsUseCase<&AnalyticsRepository::getSalesByChannel, QString>;
using GetSalesByPaymentMethodUseCase = AnalyticsUseCase<&AnalyticsRepository::getSalesByPaymentMethod, QString>;
using GetProductRankingUseCase = AnalyticsUseCase<&AnalyticsRepository::getProductRanking, QString>;
using GetCategoryDistributionUseCase = AnalyticsUseCase<&AnalyticsRepository::getCategoryDistribution, QString>;
using GetTopCustomersUseCase = AnalyticsUseCase<&AnalyticsRepository::getTopCustomers, QString>;
using GetNewCustomersUseCase = AnalyticsUseCase<&AnalyticsRepository::getNewCustomers, Granularity>;
using GetDocumentStatusUseCase = AnalyticsUseCase<&AnalyticsRepository::getDocumentStatus, QString>;
using GetDocumentStatusSeriesUseCase =
    AnalyticsUseCase<&AnalyticsRepository::getDocumentStatusSeries, QString, Granularity>;

}  // namespace tallora
