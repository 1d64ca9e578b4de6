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
TEST(DialogFilePickerTest, OpenDialogStartsInTheNamedFolderElseBothAmongTheDocuments) {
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

  // The run command names the sandbox's demo folder (hidden, where a
  // newcomer would not look): files to open are looked for there while it
  // exists and is named whole; files are still saved among the documents.
  const QString demo = home.filePath(QStringLiteral(".local/share/tallora-sandbox/demo"));
  ASSERT_TRUE(QDir().mkpath(demo));
  const QString expected = QDir(documents).canonicalPath();
  const struct {
    QByteArray named;
    QString opensIn;
  } cases[] = {
      {QByteArray(), expected},
      {demo.toUtf8(), QDir(demo).canonicalPath()},
      {home.filePath(QStringLiteral("missing")).toUtf8(), expected},
      {"tallora-sandbox/demo", expected},
      {home.filePath(QStringLiteral("user-dirs.dirs")).toUtf8(), expected},
  };
  QWidget window;
  DialogFilePicker picker;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named.toStdString());
    qputenv(DialogFilePicker::kOpenDialogFolderVariable, c.named);
    auto opening = picker.pickFile(&window, QStringLiteral("Certificado"), {QStringLiteral("p12")});
    EXPECT_EQ(startFolderOfDialog(window), c.opensIn);
    auto saving =
        picker.saveFile(&window, QStringLiteral("Guardar"), QStringLiteral("factura.pdf"), {QStringLiteral("pdf")});
    EXPECT_EQ(startFolderOfDialog(window), expected);
  }

  qunsetenv(DialogFilePicker::kOpenDialogFolderVariable);
  if (previous.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", previous);
  }
}

}  // namespace
}  // namespace tallora
