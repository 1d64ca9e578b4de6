/*
 * Builds the app's absolute paths; the application object must exist first, since
 * applicationDirPath depends on it.
 */
#include "host/engine/engine_project.h"

#include <QCoreApplication>
#include <QDir>

namespace tallora::host {
namespace {

#ifdef Q_OS_WIN
const QString kAppLibraryName = QStringLiteral("app.dll");
#else
const QString kAppLibraryName = QStringLiteral("libapp.so");
#endif

}  // namespace

EngineProject::EngineProject(const QString& dataFolder) {
  // An absolute dataFolder is kept as it is; with the program in /opt/app, "data" becomes
  // /opt/app/data.
  const QDir data(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(dataFolder));
  assetsPath_ = data.absoluteFilePath(QStringLiteral("assets"));
  appLibraryPath_ = data.absoluteFilePath(kAppLibraryName);
}

}  // namespace tallora::host
