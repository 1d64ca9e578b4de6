/*
 * Serialises renewals with a lock file whose name is derived from the store and the device.
 * Acquiring polls for that file without blocking the thread, and the returned object owns it, so
 * the lock lasts as long as the object does. When no file can be used, the object comes back
 * without one and the caller goes on unlocked.
 */
#include "core/network/renewal_lock.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/storage/user_runtime_folder.h"
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLockFile>

namespace tallora {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPoll{25};

// The file name holds a digest: neither the store nor the device is named in the folder.
QString lockName(const QString& storeName, const QString& deviceId) {
  // An unnamed store is scoped by process id: in process 812 the scope is "process-812", so
  // another running process gets a different file.
  const QString scope = storeName.isEmpty()
                            ? QStringLiteral("process-%1").arg(QCoreApplication::applicationPid())
                            : QStringLiteral("store-") + storeName;
  const QByteArray digest =
      QCryptographicHash::hash((scope + u'\n' + deviceId.trimmed()).toUtf8(), QCryptographicHash::Sha256)
          .toHex()
          .left(32);
  return QStringLiteral("tallora-renewal-") + QString::fromLatin1(digest) + QStringLiteral(".lock");
}

}  // namespace

RenewalLock::RenewalLock(std::unique_ptr<QLockFile> file) : file_(std::move(file)) {}
RenewalLock::RenewalLock(RenewalLock&&) noexcept = default;
RenewalLock& RenewalLock::operator=(RenewalLock&&) noexcept = default;
RenewalLock::~RenewalLock() = default;  // QLockFile removes its file when it goes

QCoro::Task<RenewalLock> RenewalLock::acquire(QString storeName, QString deviceId,
                                              std::chrono::milliseconds maxWait) {
  const QString& folder = userRuntimeFolder();
  std::unique_ptr<QLockFile> file;
  if (!folder.isEmpty()) {
    file = std::make_unique<QLockFile>(folder + u'/' + lockName(storeName, deviceId));
    file->setStaleLockTime(kLeftBehind);
  }
  const QDeadlineTimer deadline(maxWait);
  while (file && !file->tryLock(0)) {
    // LockFailedError means that someone else holds the file, which is worth waiting for; other
    // errors end the loop without a lock.
    if (file->error() != QLockFile::LockFailedError) {
      file.reset();
      break;
    }
    // Tested after a failed attempt, so even a maxWait of zero tries the lock once.
    if (deadline.hasExpired()) {
      throw StateError(QStringLiteral("Otra ventana sigue renovando la sesión; se reintentará."));
    }
    // Real time: the holder is another window, which no test clock moves.
    co_await sleepFor(systemClock(), kPoll);
  }
  if (!file) debugLog(QStringLiteral("[SESSION] No se pudo crear el bloqueo de la renovación; se renueva sin él."));
  RenewalLock lock(std::move(file));
  co_return lock;
}

}  // namespace tallora
