/*
 * Builds file names for signed PDFs and runs the two ways a signed copy leaves the app: a save to
 * a chosen path and a hand-over to the share sheet. Both coroutines take the host by shared
 * pointer and the bytes by value, so everything they need stays alive while a dialog or sheet is
 * open. Exceptions are caught inside each one and become a message through the host.
 */
#include "features/pdf_signature/application/signed_pdf_transfer.h"

#include "core/errors/app_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tallora {
namespace {

// Each unwanted character becomes one underscore, so the length is kept: "acta 1.v2" gives
// "acta_1_v2". Accented letters count as letters and stay.
QString safeText(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text) kept += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : QChar(u'_');
  return kept;
}

// Cuts before cleaning, so an id shorter than 8 characters is used whole.
QString idPrefix(const QString& documentId) { return safeText(documentId.left(8)); }

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed or
// short write leaves an existing file at that path as it was.
void writeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw StateError(QStringLiteral("No se pudo escribir el PDF firmado."));
  }
}

}  // namespace

QString signedPdfFileName(const std::optional<QString>& originalFileName, const QString& documentId) {
  const QString name = originalFileName.value_or(QString()).trimmed();
  // The length test sends a bare ".pdf" to the fallback name, since nothing would remain before
  // the suffix. "Contrato 2.PDF" passes and becomes "Contrato_2-firmado.pdf".
  if (name.size() > 4 && name.toLower().endsWith(QStringLiteral(".pdf"))) {
    return safeText(name.left(name.size() - 4)) + QStringLiteral("-firmado.pdf");
  }
  return QStringLiteral("documento-firmado-") + idPrefix(documentId) + QStringLiteral(".pdf");
}

QString signedPdfShareFileName(const QString& documentId) {
  return QStringLiteral("documento-firmado-") + idPrefix(documentId) + QStringLiteral(".pdf");
}

QString signedPdfShareFolder() { return QDir(QDir::tempPath()).filePath(QStringLiteral("tallora_share")); }

QCoro::Task<> downloadSignedPdf(std::shared_ptr<SignedPdfHost> host, QByteArray bytes, QString documentId,
                                std::optional<QString> fileName) {
  bool saved = false;
  try {
    const QString name = signedPdfFileName(fileName, documentId);
    const QString title = QStringLiteral("Guardar documento firmado");
    const std::optional<QString> path = co_await host->chooseSavePath(title, name);
    // Returning here skips the toast below; otherwise a cancel would be reported as a failed
    // download, because saved is still false.
    if (!path) co_return;
    writeFile(*path, bytes);
    saved = true;
  } catch (...) {
  }
  // Asked only now, since the screen may have closed while the dialog was open.
  if (!host->isShown()) co_return;
  host->showToast(saved ? QStringLiteral("PDF firmado guardado correctamente.")
                        : QStringLiteral("No se pudo descargar el PDF firmado."));
}

QCoro::Task<> shareSignedPdf(std::shared_ptr<SignedPdfHost> host, QByteArray bytes, QString documentId,
                             QString folder) {
  bool failed = false;
  // Declared outside the try so the clean-up can see it; it stays empty when the folder could not
  // be created, and then there is nothing to remove.
  QString path;
  try {
    if (!QDir().mkpath(folder)) throw StateError(QStringLiteral("No se pudo preparar el PDF firmado."));
    path = QDir(folder).filePath(signedPdfShareFileName(documentId));
    writeFile(path, bytes);
    // Confirms on disk that a non-empty file exists before the share sheet gets its path; empty
    // input bytes end here as a failure.
    const QFileInfo written(path);
    if (!written.exists() || written.size() == 0) throw StateError(QStringLiteral("No se pudo preparar el PDF firmado."));
    SignedPdfShareRequest request{path, QStringLiteral("application/pdf"),
                                  QStringLiteral("Documento firmado electrónicamente con Tallora"),
                                  QStringLiteral("Documento firmado")};
    co_await host->share(std::move(request));
  } catch (...) {
    failed = true;
  }
  // The signed copy does not linger in a shared temporary folder.
  if (!path.isEmpty()) QFile::remove(path);
  if (failed && host->isShown()) host->showSnack(QStringLiteral("No se pudo compartir el PDF firmado."));
}

}  // namespace tallora
