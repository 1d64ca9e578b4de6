/*
 * Gives the signed PDF flow its desktop dialogs and messages. Sharing runs through
 * `chooseSavePath`, copies the prepared file to the chosen path and ends with a toast. The screen
 * is held by a guarded pointer, so messages are dropped once it has closed.
 */
#include "features/pdf_signature/presentation/widgets/desktop_signed_pdf_host.h"

#include "core/errors/app_errors.h"
#include "presentation/widgets/app_snack_bar.h"
#include "presentation/widgets/app_toast.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tallora {

DesktopSignedPdfHost::DesktopSignedPdfHost(QWidget* screen, std::shared_ptr<FilePicker> picker)
    : screen_(screen), picker_(std::move(picker)) {}

void DesktopSignedPdfHost::showToast(const QString& message) {
  if (screen_) AppToast::show(screen_, message);
}

void DesktopSignedPdfHost::showSnack(const QString& message) {
  if (screen_) AppSnackBar::show(screen_, {.message = message});
}

QCoro::Task<std::optional<QString>> DesktopSignedPdfHost::chooseSavePath(QString title, QString suggestedName) {
  const QPointer<QWidget> screen = screen_;
  // The coroutine's frame holds its own reference to the picker, which therefore lives until the
  // dialog is answered.
  const std::shared_ptr<FilePicker> picker = picker_;
  if (!screen) co_return std::nullopt;
  const QStringList extensions{QStringLiteral("pdf")};
  QWidget* parent = screen.data();
  const std::optional<QString> path = co_await picker->saveFile(parent, title, suggestedName, extensions);
  co_return path;
}

QCoro::Task<> DesktopSignedPdfHost::share(SignedPdfShareRequest request) {
  const QString suggested = QFileInfo(request.filePath).fileName();
  const std::optional<QString> chosen = co_await chooseSavePath(request.subject, suggested);
  // A cancelled dialog, or a screen already gone, ends the share quietly; only read and write
  // failures throw.
  if (!chosen) co_return;
  QFile source(request.filePath);
  if (!source.open(QIODevice::ReadOnly)) throw StateError(QStringLiteral("No se pudo leer el PDF firmado."));
  const QByteArray bytes = source.readAll();
  QSaveFile target(*chosen);
  // QSaveFile writes to a temporary file and replaces the target in `commit()`, so a short write
  // or a full disk leaves a file already there as it was.
  if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
    throw StateError(QStringLiteral("No se pudo guardar el PDF firmado."));
  }
  showToast(QStringLiteral("PDF firmado guardado en ") + QFileInfo(*chosen).fileName() + u'.');
}

}  // namespace tallora
