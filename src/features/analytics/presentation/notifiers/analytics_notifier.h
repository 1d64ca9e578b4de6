#pragma once

#include "core/providers/state_notifier.h"
#include "features/analytics/domain/usecases/analytics_use_cases.h"
#include "features/analytics/presentation/state/analytics_state.h"
#include "features/billing/invoice/presentation/notifiers/issued_invoices_notifier.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>

namespace tallora {

// The eleven use cases one load runs, in their order.
struct AnalyticsUseCases {
  std::shared_ptr<GetDashboardKpisUseCase> dashboardKpis;
  std::shared_ptr<GetDashboardTrendUseCase> dashboardTrend;
  std::shared_ptr<GetSalesSeriesUseCase> salesSeries;
  std::shared_ptr<GetSalesByChannelUseCase> salesByChannel;
  std::shared_ptr<GetSalesByPaymentMethodUseCase> salesByPaymentMethod;
  std::shared_ptr<GetProductRankingUseCase> productRanking;
  std::shared_ptr<GetCategoryDistributionUseCase> categoryDistribution;
  std::shared_ptr<GetTopCustomersUseCase> topCustomers;
  std::shared_ptr<GetNewCustomersUseCase> newCustomers;
  std::shared_ptr<GetDocumentStatusUseCase> documentStatus;
  std::shared_ptr<GetDocumentStatusSeriesUseCase> documentStatusSeries;
};

// Loads the eleven analytics series one after another for one environment
// code and keeps them in one AnalyticsState.
//
// Concurrency: the two running flags are the only gate. While a load or a
// refresh runs, `load`, `refresh` and the load inside `setGranularity` return
// at once; a granularity chosen meanwhile shows at once, the running load
// reads the grouped series it has not started yet with it, and before it
// ends it reads again every grouped series that was read with another
// granularity than the one then selected, so none is left under the wrong
// one. A failure ends the load, keeps the previous series and stores the
// failure. Work still running when the notifier is disposed publishes nothing.
// The figures remember which invoices this app had issued when they were
// read (`issued`), so that a screen can read them again after a sale.
//   co_await notifier->setGranularity(Granularity::day);
class AnalyticsNotifier : public StateNotifier<AnalyticsState> {
 public:
  AnalyticsNotifier(QString environment, AnalyticsUseCases useCases, IssuedInvoicesMark issued = IssuedInvoicesMark());

  const QString& environment() const { return environment_; }
  // An invoice was issued after the figures shown were read.
  bool missesIssuedInvoices() const { return issued_.missed(); }
  // Reads again, keeping the figures on screen meanwhile, when they miss an
  // issued invoice; during a load, once it has ended.
  void refreshIfMissingIssued();

  QCoro::Task<> load(bool refreshing = false);
  QCoro::Task<> refresh();
  QCoro::Task<> setGranularity(Granularity granularity);
  // `load` that nobody waits for (the retry buttons).
  void reload();

 private:
  static QCoro::Task<> run(QPointer<AnalyticsNotifier> self, bool refreshing);
  static QCoro::Task<AnalyticsState> fetchAll(QPointer<AnalyticsNotifier> self, QString environment,
                                              AnalyticsUseCases useCases);

  QString environment_;
  AnalyticsUseCases useCases_;
  IssuedInvoicesMark issued_;
  // Asked to catch up with the issued invoices while a load ran.
  bool recheckIssued_ = false;
};

}  // namespace tallora
