#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QWidget;

namespace tallora {

// One in-memory file to hand to the user's other programs.
struct SharedFile {
  QByteArray bytes;
  QString mimeType;
  QString name;  // already a safe file name
};

// Hands files to the user's other programs. Screens go through this layer, so
// tests see what was shared without a desktop.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual QCoro::Task<> share(QWidget* parent, QList<SharedFile> files) = 0;
};

// The desktop's share: the files are written to a private temporary folder,
// which the file manager then shows. A new share removes the files of the one
// before, and the folder goes with the service.
class FolderShareSheet final : public ShareSheet {
 public:
  QCoro::Task<> share(QWidget* parent, QList<SharedFile> files) override;

 private:
  std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace tallora
