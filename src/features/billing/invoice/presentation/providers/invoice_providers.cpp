#include "features/billing/invoice/presentation/providers/invoice_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/billing/invoice/data/repositories/invoice_repository_impl.h"

namespace tallora {

const Provider<std::shared_ptr<InvoiceRemoteDatasource>> invoiceRemoteDatasourceProvider{
    QStringLiteral("invoiceRemoteDatasourceProvider"),
    [](Ref& ref) { return std::make_shared<InvoiceRemoteDatasource>(ref.watch(apiClientProvider)->client()); }};

const Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider{
    QStringLiteral("invoiceRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<InvoiceRepository> {
      return std::make_shared<InvoiceRepositoryImpl>(ref.watch(invoiceRemoteDatasourceProvider));
    }};

const Provider<std::shared_ptr<QuoteInvoiceUseCase>> quoteInvoiceUseCaseProvider{
    QStringLiteral("quoteInvoiceUseCaseProvider"),
    [](Ref& ref) { return std::make_shared<QuoteInvoiceUseCase>(ref.watch(invoiceRepositoryProvider)); }};

const Provider<std::shared_ptr<CreateInvoiceUseCase>> createInvoiceUseCaseProvider{
    QStringLiteral("createInvoiceUseCaseProvider"),
    [](Ref& ref) { return std::make_shared<CreateInvoiceUseCase>(ref.watch(invoiceRepositoryProvider)); }};

}  // namespace tallora
