#pragma once

#include "core/providers/provider.h"
#include "features/billing/invoice/data/datasources/invoice_remote_datasource.h"
#include "features/billing/invoice/domain/repositories/invoice_repository.h"
#include "features/billing/invoice/domain/usecases/invoice_use_cases.h"

#include <memory>

namespace tallora {

// Over the shared ApiClient; each watches the one it is built from, so a new
// client rebuilds the chain.
extern const Provider<std::shared_ptr<InvoiceRemoteDatasource>> invoiceRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider;
extern const Provider<std::shared_ptr<QuoteInvoiceUseCase>> quoteInvoiceUseCaseProvider;
extern const Provider<std::shared_ptr<CreateInvoiceUseCase>> createInvoiceUseCaseProvider;

}  // namespace tallora
