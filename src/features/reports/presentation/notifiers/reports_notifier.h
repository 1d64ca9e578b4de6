#pragma once

#include "core/providers/state_notifier.h"
#include "features/reports/domain/usecases/reports_use_cases.h"
#include "features/reports/presentation/state/reports_state.h"

#include <QCoroTask>

#include <functional>

namespace tallora {

// Runs one report generation at a time as the page asks: the state empties
// its result and error at the start and holds the new PDF or failure at the
// end. Overlapping generations are not guarded (the page disables its
// buttons while one runs); the later completion is the last state. Never
// fails: every failure lands in the state.
class ReportsNotifier final : public StateNotifier<ReportsState> {
 public:
  ReportsNotifier(GenerateDocumentPdfUseCase document, GenerateInvoiceRidePdfUseCase ride,
                  GenerateInvoiceTicketPdfUseCase ticket, QObject* parent = nullptr);

  QCoro::Task<> generateDocumentPdf(ReportType type, ReportFormat format, DocumentReportRequest request,
                                    QString fileName);
  QCoro::Task<> generateInvoiceRidePdf(QString fileName, InvoiceReportRequest request);
  QCoro::Task<> generateInvoiceTicketPdf(QString fileName, InvoiceReportRequest request);

 private:
  QCoro::Task<> generate(std::function<QCoro::Task<QByteArray>()> request, QString fileName);

  GenerateDocumentPdfUseCase document_;
  GenerateInvoiceRidePdfUseCase ride_;
  GenerateInvoiceTicketPdfUseCase ticket_;
};

}  // namespace tallora
