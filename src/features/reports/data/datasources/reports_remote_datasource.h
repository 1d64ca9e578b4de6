#pragma once

#include "features/reports/data/models/document_report_request_model.h"
#include "features/reports/data/models/invoice_report_request_model.h"
#include "features/reports/domain/entities/report_type.h"

#include <QByteArray>
#include <QCoroTask>

#include <memory>

namespace tallora {

class HttpClient;

// The report endpoints over the shared client. Each posts its JSON body with
// "Accept: application/pdf" and yields the reply's bytes as they are; an
// error status reaches the caller as the client's failure.
class ReportsRemoteDatasource {
 public:
  explicit ReportsRemoteDatasource(std::shared_ptr<HttpClient> client);

  // POST "/reports/documents/" + type segment + "/" + format segment.
  QCoro::Task<QByteArray> generateDocumentPdf(ReportType type, ReportFormat format, DocumentReportRequestModel model);
  // POST "/reports/invoice/ride".
  QCoro::Task<QByteArray> generateInvoiceRidePdf(InvoiceReportRequestModel model);
  // POST "/reports/invoice/ticket".
  QCoro::Task<QByteArray> generateInvoiceTicketPdf(InvoiceReportRequestModel model);

  static QString documentPdfPath(ReportType type, ReportFormat format);

 private:
  QCoro::Task<QByteArray> postForPdf(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
