#include "platform/share/share_sheet.h"

#include "core/errors/app_errors.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace tallora {

QCoro::Task<> FolderShareSheet::share(QWidget*, QList<SharedFile> files) {
  folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tallora-share-XXXXXX"));
  if (!folder_->isValid()) throw StateError(QStringLiteral("No se pudo preparar el archivo para compartir."));
  for (const SharedFile& file : files) {
    QFile out(folder_->filePath(file.name));
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.flush()) {
      throw StateError(QStringLiteral("No se pudo preparar el archivo para compartir."));
    }
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder_->path()));
  co_return;
}

}  // namespace tallora
