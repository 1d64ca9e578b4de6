/*
 * Prints PDFs through Qt by drawing each page as an image on a QPrinter. printDirect finds a
 * printer by name, while showPrintDialog lets the user choose one and waits for the answer; both
 * then call printPdfPages, which does the drawing. The PDF passes through a temporary file that
 * lasts as long as that call.
 */
#include "features/billing/invoice/printing/qt_pdf_printing_service.h"

#include "core/errors/app_errors.h"

#include <QCoroSignal>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>

namespace tallora {

bool printPdfPages(const QByteArray& pdf, QPrinter& printer) {
  // Loaded from a file: loading from a file ends before load() returns.
  QTemporaryFile file;
  if (pdf.isEmpty() || !file.open() || file.write(pdf) != pdf.size() || !file.flush()) return false;
  QPdfDocument document;
  if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1) return false;

  QPainter painter;
  if (!painter.begin(&printer)) return false;
  for (int page = 0; page < document.pageCount(); ++page) {
    // begin() has already opened the first page, so a new one is asked for only from the second
    // on.
    if (page > 0 && !printer.newPage()) {
      painter.end();
      return false;
    }
    const QRect area = painter.viewport();
    const QSizeF points = document.pagePointSize(page);
    // A page of 612 x 792 points on an area of 4800 x 6400 dots is limited by its width and
    // becomes 4800 x 6212. Centring then leaves 94 dots above it.
    const QSize fit = points.scaled(area.size(), Qt::KeepAspectRatio).toSize();
    // Rendered at no more than 300 dots per inch: finer adds nothing to a
    // document and costs hundreds of megabytes a page.
    const qreal dpi = std::min<qreal>(printer.resolution(), 300);
    // The resolution affects sharpness only, as drawImage stretches the image to the fitted
    // rectangle.
    const QImage image = document.render(page, (points * dpi / 72.0).toSize());
    // Pages drawn before a failure may already be in the print job, so false does not mean that
    // nothing was printed.
    if (image.isNull()) {
      painter.end();
      return false;
    }
    const QPoint origin((area.width() - fit.width()) / 2, (area.height() - fit.height()) / 2);
    painter.drawImage(QRect(origin, fit), image);
  }
  return painter.end();
}

QList<SystemPrinter> QtPdfPrintingService::printers() {
  QList<SystemPrinter> printers;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    // CUPS names a queue without a driver "Local Raw Printer".
    const bool raw = info.makeAndModel().trimmed().compare(QLatin1String("Local Raw Printer"), Qt::CaseInsensitive) == 0;
    printers << SystemPrinter{info.printerName(), {}, raw};
  }
  return printers;
}

QCoro::Task<bool> QtPdfPrintingService::printDirect(QByteArray pdf, QString fileName, SystemPrinter printer) {
  // Looked up again by name, since a printer listed earlier may be gone by now; that gives false,
  // not an exception.
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer.name);
  if (info.isNull()) co_return false;
  QPrinter target(info, QPrinter::HighResolution);
  target.setDocName(fileName);
  co_return printPdfPages(pdf, target);
}

QCoro::Task<> QtPdfPrintingService::showPrintDialog(QWidget* parent, QByteArray pdf, QString fileName) {
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(fileName);
  // Window-modal, without a nested event loop.
  QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), parent);
  dialog->setObjectName(QStringLiteral("PdfPrintDialog"));
  dialog->setWindowTitle(QStringLiteral("Imprimir ") + fileName);
  // The dialog refers to the printer until it is gone.
  QObject::connect(dialog.data(), &QObject::destroyed, [printer] {});
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QDialog::finished);
  // The dialog may have been deleted along with its parent during the wait, which clears the
  // pointer.
  if (dialog) dialog->deleteLater();
  if (result != QDialog::Accepted) co_return;
  // Cancelling returns quietly, so an exception here tells the caller that an accepted print
  // failed.
  if (!printPdfPages(pdf, *printer)) throw StateError(QStringLiteral("No se pudo imprimir el documento."));
}

}  // namespace tallora

// C linkage gives the factory a plain symbol name; the caller receives a new object to own.
extern "C" Q_DECL_EXPORT tallora::PdfPrintingService* tallora_make_pdf_printing_service() {
  return new tallora::QtPdfPrintingService();
}
