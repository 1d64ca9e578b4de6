#include "platform/file_picker/file_picker.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>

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

// The file list's sizes and dates in the app's language: Qt's model writes
// them in the machine's ("2.52 KiB", "18 Dec"), whatever the app speaks.
class AppLocaleFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != kSize && index.column() != kModified)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QFileInfo info = files->fileInfo(mapToSource(index));
    const QLocale locale;  // the app's: Spanish (Ecuador)
    if (index.column() == kModified) return locale.toString(info.lastModified(), QStringLiteral("dd/MM/yyyy HH:mm"));
    if (info.isDir()) return QString();
    return locale.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
  }

 private:
  static constexpr int kSize = 1;
  static constexpr int kModified = 3;
};

// Qt's own dialog, not the desktop's: it shows the app's theme (the window it
// opens over gives it its palette), where the desktop's would keep its own.
QFileDialog* themedFileDialog(QWidget* parent, const QString& title) {
  auto* dialog = new QFileDialog(parent, title);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setProxyModel(new AppLocaleFileColumns(dialog));
  // The details' sizes and dates and their captions ("Última modificación")
  // read whole; the name takes what is left, before the file's kind, which
  // may be shortened (its whole text is its tooltip's).
  if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Interactive);
    header->resizeSection(2, 120);
    header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  }
  // Room for the name beside its details, as far as the window allows.
  if (parent) {
    const QSize room = parent->window()->size() - QSize(48, 48);
    const QSize least = dialog->sizeHint();
    dialog->resize(std::max(least.width(), std::min(820, room.width())), std::max(least.height(), std::min(480, room.height())));
  }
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
