#include "platform/file_picker/file_picker.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace tallora {
namespace {

// The folder the dialog open over `window` starts in; the dialog is then cancelled.
QString startFolderOfDialog(QWidget& window) {
  QFileDialog* dialog = nullptr;
  if (!testing::waitFor([&] { return (dialog = window.findChild<QFileDialog*>()) != nullptr; })) return {};
  const QString folder = QDir(dialog->directory()).canonicalPath();
  dialog->reject();
  if (!testing::waitFor([&] { return window.findChild<QFileDialog*>() == nullptr; })) return {};
  return folder;
}

// Both dialogs start in the user's documents folder, wherever the app was
// started from: a newcomer looks for a certificate there, not in the build tree.
TEST(DialogFilePickerTest, OpenAndSaveDialogsStartInTheDocumentsFolder) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString documents = home.filePath(QStringLiteral("Documentos"));
  ASSERT_TRUE(QDir().mkpath(documents));
  // The desktop names its documents folder in the user's "user-dirs.dirs".
  QFile dirs(home.filePath(QStringLiteral("user-dirs.dirs")));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
  dirs.close();
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);

  QWidget window;
  DialogFilePicker picker;
  const QString expected = QDir(documents).canonicalPath();
  auto opening = picker.pickFile(&window, QStringLiteral("Certificado"), {QStringLiteral("p12")});
  EXPECT_EQ(startFolderOfDialog(window), expected);
  auto saving = picker.saveFile(&window, QStringLiteral("Guardar"), QStringLiteral("factura.pdf"), {QStringLiteral("pdf")});
  EXPECT_EQ(startFolderOfDialog(window), expected);

  if (previous.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", previous);
  }
}

}  // namespace
}  // namespace tallora
