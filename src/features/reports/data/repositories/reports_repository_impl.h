/*
 * Implements the report repository on top of a shared remote data source. Entities come in and PDF
 * bytes go out, so callers see neither the request models nor the HTTP side.
 */
#pragma once

#include "features/reports/data/datasources/reports_remote_datasource.h"
#include "features/reports/domain/repositories/reports_repository.h"

#include <memory>

namespace tallora {

class ReportsRepositoryImpl final : public ReportsRepository {
 public:
  explicit ReportsRepositoryImpl(std::shared_ptr<ReportsRemoteDatasource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<QByteArray> generateDocumentPdf(ReportType type, ReportFormat format,
                                              DocumentReportRequest request) override;
  QCoro::Task<QByteArray> generateInvoiceRidePdf(InvoiceReportRequest request) override;
  QCoro::Task<QByteArray> generateInvoiceTicketPdf(InvoiceReportRequest request) override;

 private:
  // Dereferenced without a check by each method, so the constructor must be given a non-null data
  // source.
  std::shared_ptr<ReportsRemoteDatasource> remote_;
};

}  // namespace tallora
