#pragma once

#include "core/providers/provider.h"
#include "features/reports/data/datasources/reports_remote_datasource.h"
#include "features/reports/domain/repositories/reports_repository.h"
#include "features/reports/domain/usecases/reports_use_cases.h"
#include "features/reports/presentation/notifiers/reports_notifier.h"

#include <memory>

namespace tallora {

// Over the shared ApiClient; rebuilt when it is.
extern const Provider<std::shared_ptr<ReportsRemoteDatasource>> reportsRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<ReportsRepository>> reportsRepositoryProvider;
extern const Provider<GenerateDocumentPdfUseCase> generateDocumentPdfUseCaseProvider;
extern const Provider<GenerateInvoiceRidePdfUseCase> generateInvoiceRidePdfUseCaseProvider;
extern const Provider<GenerateInvoiceTicketPdfUseCase> generateInvoiceTicketPdfUseCaseProvider;

// The last report survives closing the page, but belongs to the signed-in
// company: a sign-out or a switch of company drops it.
extern const Provider<std::shared_ptr<ReportsNotifier>> reportsProvider;

}  // namespace tallora
