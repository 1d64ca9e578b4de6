#include "platform/share/share_sheet.h"

#include <stdexcept>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace tallora {

QCoro::Task<> FolderShareSheet::share(QWidget*, QList<SharedFile> files) {
  folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tallora-share-XXXXXX"));
  if (!folder_->isValid()) throw std::runtime_error("share folder not writable");
  for (const SharedFile& file : files) {
    QFile out(folder_->filePath(file.name));
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.flush()) {
      throw std::runtime_error("share folder not writable");
    }
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder_->path()));
  co_return;
}

}  // namespace tallora
