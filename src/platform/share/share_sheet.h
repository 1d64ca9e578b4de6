#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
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
class FilePicker;

// What became of a share: handed to the desktop, saved where the user chose
// because the desktop could not take it (`savedPath`), or given up by the user.
struct ShareOutcome {
  enum class Kind { handedOver, saved, cancelled };
  Kind kind = Kind::handedOver;
  QString savedPath;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual QCoro::Task<ShareOutcome> share(QWidget* parent, QList<SharedFile> files) = 0;
};

// The desktop's share: the files are written to a private temporary folder,
// which the file manager then shows. A new share removes the files of the one
// before, and the folder goes with the service. A desktop that cannot show
// the folder (no file manager or launcher) gets the save dialog instead, for
// the first file under its own name; without a picker that is a failure.
class FolderShareSheet final : public ShareSheet {
 public:
  using FolderOpener = std::function<bool(const QUrl&)>;

  // `open` shows a folder; the desktop's handler by default.
  explicit FolderShareSheet(std::shared_ptr<FilePicker> picker = {}, FolderOpener open = {});

  QCoro::Task<ShareOutcome> share(QWidget* parent, QList<SharedFile> files) override;

 private:
  std::shared_ptr<FilePicker> picker_;
  FolderOpener open_;
  std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace tallora
