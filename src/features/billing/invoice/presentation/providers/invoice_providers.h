#pragma once

#include "core/providers/future_notifier.h"
#include "core/providers/provider.h"
#include "core/providers/provider_family.h"
#include "features/billing/invoice/data/datasources/invoice_remote_datasource.h"
#include "features/billing/invoice/domain/repositories/invoice_repository.h"
#include "features/billing/invoice/domain/usecases/invoice_use_cases.h"
#include "features/billing/invoice/presentation/notifiers/invoice_list_notifier.h"
#include "features/billing/invoice/presentation/notifiers/issued_invoices_notifier.h"
#include "features/billing/invoice/presentation/notifiers/sri_response_history_notifier.h"

#include <memory>

namespace tallora {

// Over the shared ApiClient; each watches the one it is built from, so a new
// client rebuilds the chain.
extern const Provider<std::shared_ptr<InvoiceRemoteDatasource>> invoiceRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider;
extern const Provider<std::shared_ptr<QuoteInvoiceUseCase>> quoteInvoiceUseCaseProvider;
// Counts every invoice the creation use case issues, for the app's life.
extern const Provider<std::shared_ptr<IssuedInvoicesNotifier>> issuedInvoicesProvider;
extern const Provider<std::shared_ptr<CreateInvoiceUseCase>> createInvoiceUseCaseProvider;

// Builds the live feeds of the invoice screens on the app's websocket address
// and clock.
extern const Provider<InvoiceListNotifier::FeedFactory> invoiceLiveFeedFactoryProvider;
// The invoice list; follows the session (see InvoiceListNotifier). Disposed
// with its last watcher, which closes its live feed.
extern const Provider<std::shared_ptr<InvoiceListNotifier>> invoiceListProvider;
// One invoice read back by id, while watched.
extern const ProviderFamily<std::shared_ptr<FutureNotifier<InvoiceDetail>>, QString> invoiceDetailProvider;
// The tax authority's answers about one invoice, while watched.
extern const ProviderFamily<std::shared_ptr<SriResponseHistoryNotifier>, QString> sriResponseHistoryProvider;

}  // namespace tallora
