/*
 * Declares what the domain needs from report rendering, free of HTTP and JSON: use cases depend on
 * this interface and the data layer implements it.
 */
#pragma once

#include "features/reports/domain/entities/document_report_request.h"
#include "features/reports/domain/entities/invoice_report_request.h"
#include "features/reports/domain/entities/report_type.h"

#include <QByteArray>
#include <QCoroTask>

namespace tallora {

// Report PDFs rendered by the server; each call yields the reply's bytes.
class ReportsRepository {
 public:
  virtual ~ReportsRepository() = default;
  // Requests are taken by value so that a coroutine implementation keeps its own copy across
  // suspensions.
  virtual QCoro::Task<QByteArray> generateDocumentPdf(ReportType type, ReportFormat format,
                                                      DocumentReportRequest request) = 0;
  virtual QCoro::Task<QByteArray> generateInvoiceRidePdf(InvoiceReportRequest request) = 0;
  virtual QCoro::Task<QByteArray> generateInvoiceTicketPdf(InvoiceReportRequest request) = 0;
};

}  // namespace tallora
