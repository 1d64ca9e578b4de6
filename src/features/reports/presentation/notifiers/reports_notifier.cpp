/*
 * Runs a report request and mirrors its progress in the state. The public methods differ only in
 * the use case they bind: each packs it with its arguments into a callable for generate, which
 * sets loading, awaits the bytes and stores either the PDF or a message.
 */
#include "features/reports/presentation/notifiers/reports_notifier.h"

#include "core/network/user_message.h"

#include <QPointer>

namespace tallora {

ReportsNotifier::ReportsNotifier(GenerateDocumentPdfUseCase document, GenerateInvoiceRidePdfUseCase ride,
                                 GenerateInvoiceTicketPdfUseCase ticket, QObject* parent)
    : StateNotifier<ReportsState>(ReportsState{}, parent),
      document_(std::move(document)),
      ride_(std::move(ride)),
      ticket_(std::move(ticket)) {}

QCoro::Task<> ReportsNotifier::generateDocumentPdf(ReportType type, ReportFormat format,
                                                   DocumentReportRequest request, QString fileName) {
  // The use case is captured by copy, not through `this`, so the callable in generate's frame
  // keeps the repository alive even if the notifier is destroyed meanwhile.
  return generate([useCase = document_, type, format, request] { return useCase.call(type, format, request); },
                  std::move(fileName));
}

QCoro::Task<> ReportsNotifier::generateInvoiceRidePdf(QString fileName, InvoiceReportRequest request) {
  return generate([useCase = ride_, request] { return useCase.call(request); }, std::move(fileName));
}

QCoro::Task<> ReportsNotifier::generateInvoiceTicketPdf(QString fileName, InvoiceReportRequest request) {
  return generate([useCase = ticket_, request] { return useCase.call(request); }, std::move(fileName));
}

QCoro::Task<> ReportsNotifier::generate(std::function<QCoro::Task<QByteArray>()> request, QString fileName) {
  const QPointer<ReportsNotifier> self(this);
  setState(state().copyWith({.isLoading = true, .clearPdf = true, .clearError = true}));
  // Success is told by this being set, not by its size: an empty reply still counts as a generated
  // PDF.
  std::optional<QByteArray> pdf;
  QString failure;
  try {
    pdf = co_await request();
  } catch (...) {
    failure = userMessageOf(std::current_exception());
  }
  // The notifier may be destroyed or disposed during the await. self is tested first, because
  // isDisposed() needs a living object.
  if (!self || isDisposed()) co_return;
  if (pdf) {
    setState(state().copyWith({.isLoading = false, .generatedPdf = std::move(*pdf), .lastGeneratedFileName = fileName}));
  } else {
    setState(state().copyWith({.isLoading = false, .error = failure}));
  }
}

}  // namespace tallora
