/*
 * Wires the reports feature together, from the network client up to the notifier that the forms
 * call. Each provider watches the layer beneath it: data source, repository, use cases, notifier.
 * The definitions are globals, but their lambdas read other providers only when they run, so the
 * initialisation order of the source files does not matter to them.
 */
#include "features/reports/presentation/providers/reports_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/reports/data/repositories/reports_repository_impl.h"

namespace tallora {

const Provider<std::shared_ptr<ReportsRemoteDatasource>> reportsRemoteDatasourceProvider{
    QStringLiteral("reportsRemoteDatasourceProvider"),
    [](Ref& ref) { return std::make_shared<ReportsRemoteDatasource>(ref.watch(apiClientProvider)->client()); }};

// Builds the implementation but hands it out as the interface, so whatever watches this provider
// sees only ReportsRepository.
const Provider<std::shared_ptr<ReportsRepository>> reportsRepositoryProvider{
    QStringLiteral("reportsRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<ReportsRepository> {
      return std::make_shared<ReportsRepositoryImpl>(ref.watch(reportsRemoteDatasourceProvider));
    }};

const Provider<GenerateDocumentPdfUseCase> generateDocumentPdfUseCaseProvider{
    QStringLiteral("generateDocumentPdfUseCaseProvider"),
    [](Ref& ref) { return GenerateDocumentPdfUseCase(ref.watch(reportsRepositoryProvider)); }};

const Provider<GenerateInvoiceRidePdfUseCase> generateInvoiceRidePdfUseCaseProvider{
    QStringLiteral("generateInvoiceRidePdfUseCaseProvider"),
    [](Ref& ref) { return GenerateInvoiceRidePdfUseCase(ref.watch(reportsRepositoryProvider)); }};

const Provider<GenerateInvoiceTicketPdfUseCase> generateInvoiceTicketPdfUseCaseProvider{
    QStringLiteral("generateInvoiceTicketPdfUseCaseProvider"),
    [](Ref& ref) { return GenerateInvoiceTicketPdfUseCase(ref.watch(reportsRepositoryProvider)); }};

// Both report forms read this provider, so they talk to one notifier, whose three use cases share
// one repository.
const Provider<std::shared_ptr<ReportsNotifier>> reportsProvider{
    QStringLiteral("reportsProvider"),
    [](Ref& ref) {
      return std::make_shared<ReportsNotifier>(ref.watch(generateDocumentPdfUseCaseProvider),
                                               ref.watch(generateInvoiceRidePdfUseCaseProvider),
                                               ref.watch(generateInvoiceTicketPdfUseCaseProvider));
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
