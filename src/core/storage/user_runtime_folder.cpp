#include "core/storage/user_runtime_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace tallora {
namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Anyone may create names under the temporary folder, so one that is not a
// folder owned by this user alone is not used.
QString ownTemporaryFolder() {
  const QString path = QDir::tempPath() + QStringLiteral("/tallora-%1").arg(::getuid());
  constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  QDir().mkdir(path, kOwnerOnly);
  const QFileInfo folder(path);
  if (folder.isSymLink() || !folder.isDir() || folder.ownerId() != ::getuid()) return {};
  if (folder.permissions() != kOwnerOnly && !QFile::setPermissions(path, kOwnerOnly)) return {};
  return path;
}
#endif

}  // namespace

const QString& userRuntimeFolder() {
  static const QString folder = [] {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt would warn and make one itself.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return ownTemporaryFolder();
#endif
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  }();
  return folder;
}

}  // namespace tallora
