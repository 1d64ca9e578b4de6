#pragma once

#include "core/providers/provider.h"
#include "features/analytics/data/datasources/analytics_remote_datasource.h"
#include "features/analytics/domain/repositories/analytics_repository.h"
#include "features/analytics/domain/usecases/analytics_use_cases.h"
#include "features/analytics/presentation/notifiers/analytics_notifier.h"

#include <memory>

namespace tallora {

extern const Provider<std::shared_ptr<AnalyticsRemoteDatasource>> analyticsRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<AnalyticsRepository>> analyticsRepositoryProvider;
extern const Provider<std::shared_ptr<GetDashboardKpisUseCase>> getDashboardKpisUseCaseProvider;
extern const Provider<std::shared_ptr<GetDashboardTrendUseCase>> getDashboardTrendUseCaseProvider;
extern const Provider<std::shared_ptr<GetSalesSeriesUseCase>> getSalesSeriesUseCaseProvider;
extern const Provider<std::shared_ptr<GetSalesByChannelUseCase>> getSalesByChannelUseCaseProvider;
extern const Provider<std::shared_ptr<GetSalesByPaymentMethodUseCase>> getSalesByPaymentMethodUseCaseProvider;
extern const Provider<std::shared_ptr<GetProductRankingUseCase>> getProductRankingUseCaseProvider;
extern const Provider<std::shared_ptr<GetCategoryDistributionUseCase>> getCategoryDistributionUseCaseProvider;
extern const Provider<std::shared_ptr<GetTopCustomersUseCase>> getTopCustomersUseCaseProvider;
extern const Provider<std::shared_ptr<GetNewCustomersUseCase>> getNewCustomersUseCaseProvider;
extern const Provider<std::shared_ptr<GetDocumentStatusUseCase>> getDocumentStatusUseCaseProvider;
extern const Provider<std::shared_ptr<GetDocumentStatusSeriesUseCase>> getDocumentStatusSeriesUseCaseProvider;

// The analytics of the signed-in company, kept for the container's life so a
// later visit shows the last figures at once. Built for the company's
// environment word, with its first load started right after the build; it
// starts anew (initial state, new first load) when that word changes, when
// the company changes and when another user signs in, so no other company's
// or account's figures stay on screen.
//   container.listenState(analyticsProvider, [](const AnalyticsState& state) { … }, true);
extern const Provider<std::shared_ptr<AnalyticsNotifier>> analyticsProvider;

}  // namespace tallora
