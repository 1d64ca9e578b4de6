/*
 * Sends report requests to the server over the shared HTTP client and hands back the PDF bytes.
 * The generate methods choose a path and turn their model into JSON, then pass both to postForPdf,
 * which sets the reply options, awaits the reply and logs both ends of the exchange.
 */
#include "features/reports/data/datasources/reports_remote_datasource.h"

#include "core/logging/debug_console.h"
#include "core/network/http/http_client.h"

namespace tallora {

ReportsRemoteDatasource::ReportsRemoteDatasource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

// Both segments come from fixed tables: creditNote with ride gives
// "/reports/documents/nota-credito/ride".
QString ReportsRemoteDatasource::documentPdfPath(ReportType type, ReportFormat format) {
  return QStringLiteral("/reports/documents/") + reportTypeSegment(type) + u'/' + reportFormatSegment(format);
}

QCoro::Task<QByteArray> ReportsRemoteDatasource::generateDocumentPdf(ReportType type, ReportFormat format,
                                                                     DocumentReportRequestModel model) {
  return postForPdf(documentPdfPath(type, format), model.toJson());
}

QCoro::Task<QByteArray> ReportsRemoteDatasource::generateInvoiceRidePdf(InvoiceReportRequestModel model) {
  return postForPdf(QStringLiteral("/reports/invoice/ride"), model.toJson());
}

QCoro::Task<QByteArray> ReportsRemoteDatasource::generateInvoiceTicketPdf(InvoiceReportRequestModel model) {
  return postForPdf(QStringLiteral("/reports/invoice/ticket"), model.toJson());
}

// Path and body are taken by value so the coroutine frame owns them; path is read again for the
// log line after the await.
QCoro::Task<QByteArray> ReportsRemoteDatasource::postForPdf(QString path, QJsonObject body) {
  debugLog(QStringLiteral("🔌 [ReportsDS] POST ") + path);
  HttpRequestOptions options;
  options.headers.set(QStringLiteral("Accept"), QStringLiteral("application/pdf"));
  options.replyType = HttpReplyType::bytes;
  const HttpResponse reply = co_await client_->post(path, QJsonValue(body), std::move(options));
  debugLog(QStringLiteral("🔌 [ReportsDS] ← %1 %2 (%3 bytes)").arg(reply.statusCode).arg(path).arg(reply.body.size()));
  co_return reply.body;
}

}  // namespace tallora
