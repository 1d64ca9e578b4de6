/*
 * Wraps each report operation in a small copyable object that the notifier stores and calls. The
 * classes hold the repository by shared pointer, so a copied use case keeps it alive. Their call
 * methods are plain functions, not coroutines: they return the repository's task directly, and its
 * failure surfaces when that task is awaited.
 */
#pragma once

#include "features/reports/domain/repositories/reports_repository.h"

#include <memory>

namespace tallora {

// The report requests; each forwards to the repository as it is.

class GenerateDocumentPdfUseCase {
 public:
  explicit GenerateDocumentPdfUseCase(std::shared_ptr<ReportsRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<QByteArray> call(ReportType type, ReportFormat format, DocumentReportRequest request) const {
    // The request is this call's own copy, so it can be moved on; repository_ must not be null.
    return repository_->generateDocumentPdf(type, format, std::move(request));
  }

 private:
  std::shared_ptr<ReportsRepository> repository_;
};

class GenerateInvoiceRidePdfUseCase {
 public:
  explicit GenerateInvoiceRidePdfUseCase(std::shared_ptr<ReportsRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<QByteArray> call(InvoiceReportRequest request) const {
    return repository_->generateInvoiceRidePdf(std::move(request));
  }

 private:
  std::shared_ptr<ReportsRepository> repository_;
};

class GenerateInvoiceTicketPdfUseCase {
 public:
  explicit GenerateInvoiceTicketPdfUseCase(std::shared_ptr<ReportsRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<QByteArray> call(InvoiceReportRequest request) const {
    return repository_->generateInvoiceTicketPdf(std::move(request));
  }

 private:
  std::shared_ptr<ReportsRepository> repository_;
};

}  // namespace tallora
