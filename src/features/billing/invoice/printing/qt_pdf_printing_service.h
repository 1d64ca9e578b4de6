#pragma once

#include "features/billing/invoice/application/printing/pdf_printing_service.h"

class QPrinter;

namespace tallora {

// Qt's print support with the pages drawn by Qt's PDF renderer. A printer's
// address is not known here, so it stays empty; a raw queue is marked so.
class QtPdfPrintingService final : public PdfPrintingService {
 public:
  QList<SystemPrinter> printers() override;
  QCoro::Task<bool> printDirect(QByteArray pdf, QString fileName, SystemPrinter printer) override;
  QCoro::Task<> showPrintDialog(QWidget* parent, QByteArray pdf, QString fileName) override;
};

// Draws every page of `pdf` on `printer`, each scaled to fit its printable
// area and centred; false when the PDF cannot be read, has no pages, or the
// printer refused.
bool printPdfPages(const QByteArray& pdf, QPrinter& printer);

}  // namespace tallora
