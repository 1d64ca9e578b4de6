/*
 * Fetches an invoice's PDF, writes it under a cleaned name in the share folder, hands it to the
 * host and removes it again. shareInvoiceReceipt drives these steps in order; an exception in the
 * download, the write or the share skips what is left of them and ends in one toast, if the screen
 * is still shown. An invoice in status CREADO is turned away with its own toast before anything is
 * downloaded.
 */
#include "features/billing/invoice/application/invoice_share_service.h"

#include "core/errors/app_errors.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tallora {
namespace {

// Writes the PDF, replacing an earlier one; the path, or a failure.
QString writePdf(const QString& folder, const QString& fileName, const QByteArray& bytes) {
  if (!QDir().mkpath(folder)) throw StateError(QStringLiteral("No se pudo crear la carpeta para compartir."));
  const QString path = QDir(folder).filePath(fileName);
  // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
  // was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw StateError(QStringLiteral("No se pudo preparar el comprobante para compartir."));
  }
  // An empty document gets through the write above, since 0 bytes were asked for and written; it
  // is caught here.
  const QFileInfo written(path);
  if (!written.exists() || written.size() == 0) {
    throw StateError(QStringLiteral("No se pudo preparar el comprobante para compartir."));
  }
  return path;
}

}  // namespace

QString invoiceShareFileName(const QString& sequential) {
  QString kept;
  for (const QChar c : sequential) {
    const char16_t u = c.unicode();
    // Dots, slashes and blanks are dropped: "../12 3" becomes "factura-123.pdf".
    const bool plain = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'-';
    if (plain) kept += c;
  }
  return QStringLiteral("factura-") + kept + QStringLiteral(".pdf");
}

QString invoiceShareFolder() { return QDir(QDir::tempPath()).filePath(QStringLiteral("tallora_share")); }

// The arguments are taken by value, so the coroutine's frame keeps them alive across the awaits.
QCoro::Task<> shareInvoiceReceipt(std::shared_ptr<InvoiceShareHost> host, Invoice invoice,
                                  std::shared_ptr<InvoiceRepository> repository, QString folder) {
  if (invoice.status.trimmed().toUpper() == QLatin1String("CREADO")) {
    host->showToast(QStringLiteral("El comprobante estará disponible cuando finalice la emisión electrónica."));
    co_return;
  }
  bool failed = false;
  QString path;
  try {
    const QByteArray bytes = co_await repository->getDocument(invoice.id, QStringLiteral("PDF"));
    const QString number = InvoiceNumber::display(invoice.sequential, invoice.accessKey);
    path = writePdf(folder, invoiceShareFileName(number), bytes);
    // Built apart: g++ 12 mishandles a braced temporary inside co_await.
    InvoiceShareRequest request{QStringLiteral("Factura electrónica de Tallora"),
                                QStringLiteral("Factura ") + number, path,
                                QStringLiteral("application/pdf")};
    co_await host->share(std::move(request));
  } catch (...) {
    failed = true;
  }
  // The share has copied what it needed: the prepared file does not stay behind.
  if (!path.isEmpty()) QFile::remove(path);
  // The user may have left the screen during the awaits, so it is asked again here.
  if (failed && host->isShown()) {
    host->showToast(QStringLiteral("No se pudo compartir el comprobante. Inténtalo nuevamente."));
  }
}

}  // namespace tallora
