#include "core/network/renewal_lock.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace tallora {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPoll{25};

// The file name holds a digest: neither the store nor the device is named in the folder.
QString lockPath(const QString& storeName, const QString& deviceId) {
  const QString scope = storeName.isEmpty()
                            ? QStringLiteral("process-%1").arg(QCoreApplication::applicationPid())
                            : QStringLiteral("store-") + storeName;
  const QByteArray digest =
      QCryptographicHash::hash((scope + u'\n' + deviceId.trimmed()).toUtf8(), QCryptographicHash::Sha256)
          .toHex()
          .left(32);
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/tallora-renewal-") + QString::fromLatin1(digest) + QStringLiteral(".lock");
}

}  // namespace

RenewalLock::RenewalLock(std::unique_ptr<QLockFile> file) : file_(std::move(file)) {}
RenewalLock::RenewalLock(RenewalLock&&) noexcept = default;
RenewalLock& RenewalLock::operator=(RenewalLock&&) noexcept = default;
RenewalLock::~RenewalLock() = default;  // QLockFile removes its file when it goes

QCoro::Task<RenewalLock> RenewalLock::acquire(QString storeName, QString deviceId) {
  auto file = std::make_unique<QLockFile>(lockPath(storeName, deviceId));
  file->setStaleLockTime(kLeftBehind);
  const QDeadlineTimer deadline(kMaxWait);
  while (!file->tryLock(0)) {
    if (file->error() != QLockFile::LockFailedError) {
      debugLog(QStringLiteral("[SESSION] No se pudo crear el bloqueo de la renovación; se renueva sin él."));
      RenewalLock unheld(nullptr);
      co_return unheld;
    }
    if (deadline.hasExpired()) {
      throw StateError(QStringLiteral("Otra ventana sigue renovando la sesión; se reintentará."));
    }
    // Real time: the holder is another window, which no test clock moves.
    co_await sleepFor(systemClock(), kPoll);
  }
  RenewalLock held(std::move(file));
  co_return held;
}

}  // namespace tallora
