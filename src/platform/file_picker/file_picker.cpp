#include "platform/file_picker/file_picker.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace tallora {
namespace {

// The user's documents (their home when there is no such folder), never the
// folder the app happened to be started from.
QString startFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

// Where a file to open is looked for first: the folder the run command names
// (the sandbox's demo certificate and logo, in a hidden folder a newcomer
// would not find) while it exists, else the start folder. It only places the
// dialog: the user still picks the file, as they could from any folder.
QString openFolder() {
  const QFileInfo named(qEnvironmentVariable(DialogFilePicker::kOpenDialogFolderVariable));
  return named.isAbsolute() && named.isDir() ? named.absoluteFilePath() : startFolder();
}

// Qt's own dialog, not the desktop's: it shows the app's theme (the window it
// opens over gives it its palette), where the desktop's would keep its own.
QFileDialog* themedFileDialog(QWidget* parent, const QString& title) {
  auto* dialog = new QFileDialog(parent, title);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  return dialog;
}

}  // namespace

QCoro::Task<std::optional<PickedFile>> DialogFilePicker::pickFile(QWidget* parent, QString title,
                                                                  QStringList extensions) {
  QStringList patterns;
  for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
  // A window-modal dialog opened without a nested event loop.
  QPointer<QFileDialog> dialog = themedFileDialog(parent, title);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilter(patterns.join(u' '));
  dialog->setDirectory(openFolder());
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
  if (!dialog) co_return std::nullopt;
  const QStringList chosen = dialog->selectedFiles();
  dialog->deleteLater();
  if (result != QDialog::Accepted || chosen.isEmpty()) co_return std::nullopt;
  const QString path = chosen.first();
  PickedFile picked;
  picked.name = QFileInfo(path).fileName();
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    picked.bytes = file.readAll();
    picked.size = picked.bytes->size();
  }
  co_return picked;
}

QCoro::Task<std::optional<QString>> DialogFilePicker::saveFile(QWidget* parent, QString title, QString suggestedName,
                                                               QStringList extensions) {
  QStringList patterns;
  for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
  QPointer<QFileDialog> dialog = themedFileDialog(parent, title);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setNameFilter(patterns.join(u' '));
  if (!extensions.isEmpty()) dialog->setDefaultSuffix(extensions.first());
  dialog->setDirectory(startFolder());
  dialog->selectFile(suggestedName);
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
  if (!dialog) co_return std::nullopt;
  const QStringList chosen = dialog->selectedFiles();
  dialog->deleteLater();
  if (result != QDialog::Accepted || chosen.isEmpty()) co_return std::nullopt;
  co_return chosen.first();
}

}  // namespace tallora
