/*
 * Carries out a share as a save to disk: it asks for a destination, copies the prepared file there
 * and then offers to open the copy. The work is a coroutine that pauses while the save dialog is
 * open, so what it needs afterwards is taken into locals first. A failed copy leaves the coroutine
 * as a StateError, while a cancelled dialog simply ends it.
 */
#include "features/billing/invoice/presentation/widgets/desktop_invoice_share_host.h"

#include "core/errors/app_errors.h"
#include "presentation/widgets/app_snack_bar.h"
#include "presentation/widgets/app_toast.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tallora {
namespace {

void copyFile(const QString& from, const QString& to) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    throw StateError(QStringLiteral("No se pudo leer el comprobante preparado."));
  }
  // The whole file is read into memory, so the write can be checked against its exact size.
  const QByteArray bytes = source.readAll();
  QSaveFile target(to);
  // QSaveFile replaces the destination only at commit, so after a short write an existing file
  // there keeps its old content.
  if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
    throw StateError(QStringLiteral("No se pudo guardar el comprobante."));
  }
}

}  // namespace

DesktopInvoiceShareHost::DesktopInvoiceShareHost(QWidget* screen, std::shared_ptr<FilePicker> picker, FileOpener open)
    : screen_(screen), picker_(std::move(picker)), open_(std::move(open)) {
  if (!open_) open_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void DesktopInvoiceShareHost::showToast(const QString& message) {
  if (screen_) AppToast::show(screen_, message);
}

QCoro::Task<> DesktopInvoiceShareHost::share(InvoiceShareRequest request) {
  if (!screen_) co_return;
  // The coroutine uses these copies after the pause instead of members; the QPointer turns null if
  // the screen is deleted meanwhile.
  const QPointer<QWidget> screen = screen_;
  const std::shared_ptr<FilePicker> picker = picker_;
  const FileOpener open = open_;
  // The prepared file's name is already reduced to letters, digits and "-".
  const QString suggested = QFileInfo(request.filePath).fileName();
  // Built apart: g++ 12 mishandles a braced temporary inside co_await.
  const QStringList extensions{QStringLiteral("pdf")};
  QWidget* parent = screen.data();
  const std::optional<QString> chosen = co_await picker->saveFile(parent, request.subject, suggested, extensions);
  if (!chosen) co_return;
  copyFile(request.filePath, *chosen);
  // The chosen file is saved even when the screen has gone; only the snack bar is dropped.
  if (!screen) co_return;
  const QString saved = *chosen;
  SnackBarRequest::Action openAction{QStringLiteral("ABRIR"), [open, saved] { open(QUrl::fromLocalFile(saved)); }};
  AppSnackBar::show(screen, {.message = QStringLiteral("Comprobante guardado en ") + QFileInfo(saved).fileName() +
                                        QLatin1Char('.'),
                             .action = std::move(openAction),
                             .durationMs = 8000});
}

}  // namespace tallora
