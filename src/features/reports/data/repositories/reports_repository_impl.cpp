/*
 * Bridges the domain's report calls to the data source: each method wraps the entity in its
 * request model, awaits the data source and returns the bytes. Nothing is caught here, so a
 * failure passes on to whoever awaits the task.
 */
#include "features/reports/data/repositories/reports_repository_impl.h"

namespace tallora {

// The data source is held by each frame, so a repository dropped mid-request
// does not take it along.
QCoro::Task<QByteArray> ReportsRepositoryImpl::generateDocumentPdf(ReportType type, ReportFormat format,
                                                                   DocumentReportRequest request) {
  // Copied before the first suspension, while `this` is still alive; from here on the frame uses
  // only its own locals and parameters.
  const std::shared_ptr<ReportsRemoteDatasource> remote = remote_;
  co_return co_await remote->generateDocumentPdf(type, format, DocumentReportRequestModel::fromEntity(request));
}

QCoro::Task<QByteArray> ReportsRepositoryImpl::generateInvoiceRidePdf(InvoiceReportRequest request) {
  const std::shared_ptr<ReportsRemoteDatasource> remote = remote_;
  co_return co_await remote->generateInvoiceRidePdf(InvoiceReportRequestModel::fromEntity(request));
}

QCoro::Task<QByteArray> ReportsRepositoryImpl::generateInvoiceTicketPdf(InvoiceReportRequest request) {
  const std::shared_ptr<ReportsRemoteDatasource> remote = remote_;
  co_return co_await remote->generateInvoiceTicketPdf(InvoiceReportRequestModel::fromEntity(request));
}

}  // namespace tallora
