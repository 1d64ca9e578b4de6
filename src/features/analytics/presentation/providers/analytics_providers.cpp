/*
 * Wires the analytics feature as a chain of providers: the API client feeds the datasource, the
 * datasource the repository, the repository each use case, and the use cases the notifier that the
 * page listens to. The lower links use watch, while the notifier takes its parts with read and
 * decides through two listeners when it must be rebuilt. One listener follows the taxpayer's
 * environment word, the other the signed-in account, and a change in either invalidates the
 * notifier's provider. Each notifier built gets its first reload queued on the event loop.
 */
#include "features/analytics/presentation/providers/analytics_providers.h"

#include "core/auth/session_providers.h"
#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/analytics/data/repositories/analytics_repository_impl.h"
#include "features/analytics/domain/entities/analytics_environment.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"

#include <QMetaObject>
#include <QPointer>

namespace tallora {
namespace {

// No taxpayer gives nullopt, which differs from every actual word, so going from no taxpayer to
// one with a word counts as a change.
std::optional<QString> environmentWord(const TaxpayerState& state) {
  if (!state.taxpayer) return std::nullopt;
  return state.taxpayer->environment;
}

// Who the figures were loaded for: a renewed token keeps them, another user does not.
QStringList accountOf(const SessionState& state) {
  // Without a session the list is empty and differs from a signed-in pair, so signing in and
  // signing out both count as a change. The tenant is included so that the same user moving to
  // another company counts too.
  return state.session ? QStringList{state.session->userId, state.session->tenantId} : QStringList{};
}

// The use cases built here need nothing but the repository, so one template makes all their
// providers; only the type and the name differ.
template <class UseCase>
Provider<std::shared_ptr<UseCase>> useCaseProvider(const char* name) {
  return Provider<std::shared_ptr<UseCase>>{QLatin1String(name), [](Ref& ref) {
                                              return std::make_shared<UseCase>(ref.watch(analyticsRepositoryProvider));
                                            }};
}

}  // namespace

// The builders name other providers but touch them only when they run, so they do not depend on
// the order in which source files initialise their globals.
const Provider<std::shared_ptr<AnalyticsRemoteDatasource>> analyticsRemoteDatasourceProvider{
    QStringLiteral("analyticsRemoteDatasourceProvider"),
    [](Ref& ref) { return std::make_shared<AnalyticsRemoteDatasource>(ref.watch(apiClientProvider)->client()); }};

const Provider<std::shared_ptr<AnalyticsRepository>> analyticsRepositoryProvider{
    QStringLiteral("analyticsRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<AnalyticsRepository> {
      // The lambda above spells out its return type because make_shared yields a pointer to the
      // implementation, while the provider's value is a pointer to the interface.
      return std::make_shared<AnalyticsRepositoryImpl>(ref.watch(analyticsRemoteDatasourceProvider));
    }};

const Provider<std::shared_ptr<GetDashboardKpisUseCase>> getDashboardKpisUseCaseProvider =
    useCaseProvider<GetDashboardKpisUseCase>("getDashboardKpisUseCaseProvider");
const Provider<std::shared_ptr<GetDashboardTrendUseCase>> getDashboardTrendUseCaseProvider =
    useCaseProvider<GetDashboardTrendUseCase>("getDashboardTrendUseCaseProvider");
const Provider<std::shared_ptr<GetSalesSeriesUseCase>> getSalesSeriesUseCaseProvider =
    useCaseProvider<GetSalesSeriesUseCase>("getSalesSeriesUseCaseProvider");
const Provider<std::shared_ptr<GetSalesByChannelUseCase>> getSalesByChannelUseCaseProvider =
    useCaseProvider<GetSalesByChannelUseCase>("getSalesByChannelUseCaseProvider");
const Provider<std::shared_ptr<GetSalesByPaymentMethodUseCase>> getSalesByPaymentMethodUseCaseProvider =
    useCaseProvider<GetSalesByPaymentMethodUseCase>("getSalesByPaymentMethodUseCaseProvider");
const Provider<std::shared_ptr<GetProductRankingUseCase>> getProductRankingUseCaseProvider =
    useCaseProvider<GetProductRankingUseCase>("getProductRankingUseCaseProvider");
const Provider<std::shared_ptr<GetCategoryDistributionUseCase>> getCategoryDistributionUseCaseProvider =
    useCaseProvider<GetCategoryDistributionUseCase>("getCategoryDistributionUseCaseProvider");
const Provider<std::shared_ptr<GetTopCustomersUseCase>> getTopCustomersUseCaseProvider =
    useCaseProvider<GetTopCustomersUseCase>("getTopCustomersUseCaseProvider");
const Provider<std::shared_ptr<GetNewCustomersUseCase>> getNewCustomersUseCaseProvider =
    useCaseProvider<GetNewCustomersUseCase>("getNewCustomersUseCaseProvider");
const Provider<std::shared_ptr<GetDocumentStatusUseCase>> getDocumentStatusUseCaseProvider =
    useCaseProvider<GetDocumentStatusUseCase>("getDocumentStatusUseCaseProvider");
const Provider<std::shared_ptr<GetDocumentStatusSeriesUseCase>> getDocumentStatusSeriesUseCaseProvider =
    useCaseProvider<GetDocumentStatusSeriesUseCase>("getDocumentStatusSeriesUseCaseProvider");

const Provider<std::shared_ptr<AnalyticsNotifier>> analyticsProvider{
    QStringLiteral("analyticsProvider"),
    [](Ref& ref) {
      // Read once and captured by the listener below, so later states are compared with the word
      // this notifier was built for. A taxpayer state that changes in other ways leaves the word
      // equal, and the loaded figures stay.
      const std::optional<QString> word = environmentWord(ref.read(taxpayerProvider)->state());
      ref.listenState(taxpayerProvider, [ref, word](const TaxpayerState& next) {
        if (environmentWord(next) != word && ref.mounted()) ref.invalidateSelf();
      });
      // This listener receives the previous state as well, so unlike the one above it needs no
      // captured value and compares each pair of states.
      ref.listenState(sessionProvider, [ref](const SessionState& previous, const SessionState& next) {
        if (accountOf(previous) != accountOf(next) && ref.mounted()) ref.invalidateSelf();
      });
      // The use cases are passed by position, so their order has to follow AnalyticsUseCases; a
      // new one needs its place in both.
      auto notifier = std::make_shared<AnalyticsNotifier>(
          AnalyticsEnvironment::fromTaxpayerEnvironment(word),
          AnalyticsUseCases{
              ref.read(getDashboardKpisUseCaseProvider), ref.read(getDashboardTrendUseCaseProvider),
              ref.read(getSalesSeriesUseCaseProvider), ref.read(getSalesByChannelUseCaseProvider),
              ref.read(getSalesByPaymentMethodUseCaseProvider), ref.read(getProductRankingUseCaseProvider),
              ref.read(getCategoryDistributionUseCaseProvider), ref.read(getTopCustomersUseCaseProvider),
              ref.read(getNewCustomersUseCaseProvider), ref.read(getDocumentStatusUseCaseProvider),
              ref.read(getDocumentStatusSeriesUseCaseProvider)},
          IssuedInvoicesMark(ref.read(issuedInvoicesProvider)));
      // The first load runs right after the build, not inside it.
      QMetaObject::invokeMethod(
          notifier.get(),
          [raw = QPointer<AnalyticsNotifier>(notifier.get())] {
            // The queued call holds a QPointer and so does not keep the notifier alive. If the
            // provider drops the notifier before the event loop gets here, no load is started.
            if (raw) raw->reload();
          },
          Qt::QueuedConnection);
      return notifier;
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
