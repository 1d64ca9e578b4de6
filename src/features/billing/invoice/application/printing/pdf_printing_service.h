#pragma once

#include "features/billing/invoice/application/printing/pdf_printer_match.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace tallora {

// Prints PDF documents on the operating system's printers.
class PdfPrintingService {
 public:
  virtual ~PdfPrintingService() = default;
  // The system's printers in its order.
  virtual QList<SystemPrinter> printers() = 0;
  // Prints every page on `printer` under `fileName`, without a dialog; false
  // when the PDF cannot be read or the printer refused it.
  virtual QCoro::Task<bool> printDirect(QByteArray pdf, QString fileName, SystemPrinter printer) = 0;
  // The system's print dialog for the PDF; completes once it has closed (and,
  // when the user printed, once the pages went to the chosen printer). Fails
  // when the chosen printer refused the pages.
  virtual QCoro::Task<> showPrintDialog(QWidget* parent, QByteArray pdf, QString fileName) = 0;

  // Qt's print support from the PDF module, loaded by the first call; throws
  // the reason, in Spanish, when the module cannot be loaded.
  static std::shared_ptr<PdfPrintingService> create();
};

}  // namespace tallora
