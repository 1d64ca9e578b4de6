/*
 * Wires the invoice feature together, from the API client up to the notifiers its screens watch.
 * The datasource, repository and use cases are linked by watch, whereas the list, detail and
 * history notifiers take their collaborators by read, as they hold state that a rebuild would
 * drop. Session changes reach the list and history notifiers through a listener instead.
 */
#include "features/billing/invoice/presentation/providers/invoice_providers.h"

#include "core/auth/session_providers.h"
#include "core/config/app_environment.h"
#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "core/time/clock_provider.h"
#include "features/billing/invoice/data/datasources/invoice_live_feed.h"
#include "features/billing/invoice/data/repositories/invoice_repository_impl.h"

namespace tallora {

const Provider<std::shared_ptr<InvoiceRemoteDatasource>> invoiceRemoteDatasourceProvider{
    QStringLiteral("invoiceRemoteDatasourceProvider"),
    [](Ref& ref) { return std::make_shared<InvoiceRemoteDatasource>(ref.watch(apiClientProvider)->client()); }};

// The explicit return type hands the implementation out as an InvoiceRepository, so dependents see
// only the interface.
const Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider{
    QStringLiteral("invoiceRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<InvoiceRepository> {
      return std::make_shared<InvoiceRepositoryImpl>(ref.watch(invoiceRemoteDatasourceProvider));
    }};

const Provider<std::shared_ptr<QuoteInvoiceUseCase>> quoteInvoiceUseCaseProvider{
    QStringLiteral("quoteInvoiceUseCaseProvider"),
    [](Ref& ref) { return std::make_shared<QuoteInvoiceUseCase>(ref.watch(invoiceRepositoryProvider)); }};

const Provider<std::shared_ptr<IssuedInvoicesNotifier>> issuedInvoicesProvider{
    QStringLiteral("issuedInvoicesProvider"), [](Ref&) { return std::make_shared<IssuedInvoicesNotifier>(); }};

const Provider<std::shared_ptr<CreateInvoiceUseCase>> createInvoiceUseCaseProvider{
    QStringLiteral("createInvoiceUseCaseProvider"), [](Ref& ref) {
      // The counter is read, not watched, and the callback holds it weakly: the use case does not
      // keep it alive, and once it is gone an issued invoice is simply not counted.
      const std::weak_ptr<IssuedInvoicesNotifier> issued = ref.read(issuedInvoicesProvider);
      return std::make_shared<CreateInvoiceUseCase>(ref.watch(invoiceRepositoryProvider), [issued] {
        if (const auto notifier = issued.lock()) notifier->noteIssued();
      });
    }};

const Provider<InvoiceListNotifier::FeedFactory> invoiceLiveFeedFactoryProvider{
    QStringLiteral("invoiceLiveFeedFactoryProvider"), [](Ref& ref) -> InvoiceListNotifier::FeedFactory {
      // The address, clock and token source are fetched once, when the factory is built, and
      // captured for all the feeds it makes. The clock is a raw pointer, so it must outlive the
      // factory and its use.
      const QString base = AppEnvironment::websocketBaseUrl();
      Clock* clock = ref.watch(clockProvider);
      const std::shared_ptr<ChannelTokenSource> tokens = ref.read(channelTokenSourceProvider);
      // Each call creates a new feed for one topic and passes the caller's parent on to it;
      // nothing here keeps a reference to the result.
      return [base, tokens, clock](const QString& topic, QObject* parent) {
        return new InvoiceLiveFeed(base, topic, tokens, *clock, parent);
      };
    }};

const Provider<std::shared_ptr<InvoiceListNotifier>> invoiceListProvider{
    QStringLiteral("invoiceListProvider"),
    [](Ref& ref) {
      const std::shared_ptr<SessionNotifier> session = ref.read(sessionProvider);
      // The session current at this moment seeds the notifier; the listener below brings it only
      // the later ones.
      auto notifier = std::make_shared<InvoiceListNotifier>(ref.read(invoiceRepositoryProvider),
                                                            ref.read(invoiceLiveFeedFactoryProvider),
                                                            session->state().session);
      // A strong pointer in the listener could keep the list alive after its provider is disposed.
      const std::weak_ptr<InvoiceListNotifier> weak = notifier;
      ref.listenState(sessionProvider, [weak](const SessionState& next) {
        if (const auto list = weak.lock()) list->changeSession(next.session);
      });
      return notifier;
    },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<std::shared_ptr<FutureNotifier<InvoiceDetail>>, QString> invoiceDetailProvider{
    QStringLiteral("invoiceDetailProvider"),
    [](Ref& ref, const QString& id) {
      const std::shared_ptr<InvoiceRepository> repository = ref.read(invoiceRepositoryProvider);
      // The loader owns copies of the repository pointer and the id, so it can run after this
      // builder has returned.
      return std::make_shared<FutureNotifier<InvoiceDetail>>([repository, id] { return repository->getById(id); });
    },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<std::shared_ptr<SriResponseHistoryNotifier>, QString> sriResponseHistoryProvider{
    QStringLiteral("sriResponseHistoryProvider"),
    [](Ref& ref, const QString& id) {
      const std::shared_ptr<SessionNotifier> session = ref.read(sessionProvider);
      auto notifier = std::make_shared<SriResponseHistoryNotifier>(
          ref.read(invoiceRepositoryProvider), id, ref.read(invoiceLiveFeedFactoryProvider), session->state().session);
      // Weak for the same reason as in the list provider; this notifier also stays bound to the id
      // it was created with.
      const std::weak_ptr<SriResponseHistoryNotifier> weak = notifier;
      ref.listenState(sessionProvider, [weak](const SessionState& next) {
        if (const auto history = weak.lock()) history->changeSession(next.session);
      });
      return notifier;
    },
    ProviderOptions{.autoDispose = true}};

}  // namespace tallora
