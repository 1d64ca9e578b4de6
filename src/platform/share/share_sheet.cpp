/*
 * Writes the shared files into a new temporary folder and asks the desktop to show it. If that is
 * refused, the picker asks where to save the first file. The folder is held in a member, so it is
 * still there after the share has completed. Write failures are thrown, while a user who cancels
 * gets an ordinary outcome.
 */
#include "platform/share/share_sheet.h"

#include "platform/file_picker/file_picker.h"

#include <stdexcept>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>

namespace tallora {

FolderShareSheet::FolderShareSheet(std::shared_ptr<FilePicker> picker, FolderOpener open)
    : picker_(std::move(picker)), open_(std::move(open)) {
  if (!open_) open_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QCoro::Task<ShareOutcome> FolderShareSheet::share(QWidget* parent, QList<SharedFile> files) {
  folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tallora-share-XXXXXX"));
  if (!folder_->isValid()) throw std::runtime_error("share folder not writable");
  for (const SharedFile& file : files) {
    QFile out(folder_->filePath(file.name));
    // Writing may only fill QFile's buffer, so the flush brings out errors such as a full disk
    // before the folder is shown.
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.flush()) {
      throw std::runtime_error("share folder not writable");
    }
  }
  ShareOutcome outcome;
  if (open_(QUrl::fromLocalFile(folder_->path()))) co_return outcome;
  if (!picker_ || files.isEmpty()) throw std::runtime_error("no share service on this desktop");
  // Kept by value: the service and the parent may be gone when the dialog closes.
  const std::shared_ptr<FilePicker> picker = picker_;
  const SharedFile first = files.first();
  const QString suffix = QFileInfo(first.name).suffix();
  // "informe.pdf" offers "pdf"; a name without an extension offers "*".
  const QStringList extensions{suffix.isEmpty() ? QStringLiteral("*") : suffix};
  const std::optional<QString> chosen =
      co_await picker->saveFile(parent, QStringLiteral("Guardar ") + first.name, first.name, extensions);
  if (!chosen) {
    outcome.kind = ShareOutcome::Kind::cancelled;
    co_return outcome;
  }
  // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
  // was.
  QSaveFile target(*chosen);
  if (!target.open(QIODevice::WriteOnly) || target.write(first.bytes) != first.bytes.size() || !target.commit()) {
    throw std::runtime_error("file not writable");
  }
  outcome.kind = ShareOutcome::Kind::saved;
  outcome.savedPath = *chosen;
  co_return outcome;
}

}  // namespace tallora
