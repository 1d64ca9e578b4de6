#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace tallora {

// One file the user chose, read whole.
struct PickedFile {
  QString name;  // the file name without its folder
  qint64 size = 0;
  std::optional<QByteArray> bytes;  // none when it could not be read
};

// Lets the user choose one file to open, or where to save one. Screens go through this layer (never
// a dialog of their own), so tests hand in a file without a dialog.
class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // One file whose extension is one of `extensions` ("p12", "png"); none when
  // the user cancels. Fails when the dialog cannot be shown.
  virtual QCoro::Task<std::optional<PickedFile>> pickFile(QWidget* parent, QString title, QStringList extensions) = 0;
  // Where to save a file offered under `suggestedName`; none when the user
  // cancels. The user's choice of an existing file is confirmed by the dialog.
  virtual QCoro::Task<std::optional<QString>> saveFile(QWidget* parent, QString title, QString suggestedName,
                                                       QStringList extensions) = 0;
};

// The system's dialogs, both starting in the user's documents folder (the
// open dialog in the folder `kOpenDialogFolderVariable` names, while it is an
// existing folder given whole); the open dialog reads the chosen file.
class DialogFilePicker final : public FilePicker {
 public:
  // Set by the run command to the sandbox's demo files.
  static constexpr const char* kOpenDialogFolderVariable = "TALLORA_OPEN_DIALOG_DIR";

  QCoro::Task<std::optional<PickedFile>> pickFile(QWidget* parent, QString title, QStringList extensions) override;
  QCoro::Task<std::optional<QString>> saveFile(QWidget* parent, QString title, QString suggestedName,
                                               QStringList extensions) override;
};

}  // namespace tallora
