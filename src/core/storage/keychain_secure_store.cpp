/*
 * Stores secrets in the system's keychain through QtKeychain, and moves to a store in memory when
 * no keychain can be used. Each operation first asks `inMemory`, then runs one job; on an error
 * `switchToMemoryOrThrow` either prepares the memory store, where the operation is then repeated,
 * or throws. Two flags steer this: whether the service ever answered, and whether it is known to
 * hold a secret.
 */
#include "core/storage/keychain_secure_store.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>
#include <QFileInfo>

namespace tallora {
namespace {

// Jobs are freed from the event loop: the coroutine resumes inside the
// delivery of the job's own finished signal.
struct DeleteLater {
  void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename JobType>
std::unique_ptr<JobType, DeleteLater> makeJob(const QString& service, const QString& key) {
  std::unique_ptr<JobType, DeleteLater> job(new JobType(service));
  // The caller still reads the error text or the secret after the job finishes, so the job must
  // not delete itself.
  job->setAutoDelete(false);
  // Without a keychain the job then fails instead of writing the secret unencrypted to settings.
  job->setInsecureFallback(false);
  job->setKey(key);
  return job;
}

bool sessionBusConfigured() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  // A bus may run without the address variable: with a runtime directory of /run/user/1000, the
  // socket looked for is /run/user/1000/bus.
  const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName) : service_(std::move(serviceName)) {}

bool KeychainSecureStore::inMemory() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // The environment is examined only until the service has answered once; after that only a
  // failing job can lead to memory.
  if (!memory_ && !reachedService_ && !sessionBusConfigured()) {
    moveToMemory(QStringLiteral("no hay bus de sesión"));
  }
#endif
  return memory_ != nullptr;
}

void KeychainSecureStore::moveToMemory(const QString& reason) {
  memory_ = std::make_unique<InMemorySecureStore>();
  debugLog(QStringLiteral("[SECURE STORAGE] No hay un servicio de secretos que guarde la sesión (%1); se "
                          "guardará solo en memoria y no se mantendrá al cerrar la aplicación.")
               .arg(reason));
}

QCoro::Task<int> KeychainSecureStore::runJob(QKeychain::Job* job) {
  // start() only schedules the job, so the signal cannot fire before we wait.
  job->start();
  co_await qCoro(job, &QKeychain::Job::finished);
  co_return static_cast<int>(job->error());
}

// Returns only with `memory_` set, which the callers rely on when they go on to use it.
void KeychainSecureStore::switchToMemoryOrThrow(int error, const QString& errorText) {
  const bool unreachable = error == QKeychain::NoBackendAvailable || error == QKeychain::OtherError;
  // Once a secret was read from or written to the keychain, a later failure throws: an empty
  // memory store would make that secret look absent.
  if (unreachable && !keptSecret_) {
    // Two operations can fail while both are waiting; the second must not replace the store the
    // first may already have written to.
    if (!memory_) moveToMemory(QStringLiteral("código %1").arg(error));
    return;
  }
  // QtKeychain's error texts name the service and key, never the secret.
  throw StateError(QStringLiteral("No se pudo acceder al almacén seguro (código %1): %2")
                       .arg(error)
                       .arg(errorText));
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
  if (!inMemory()) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    const int error = co_await runJob(job.get());
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
      reachedService_ = true;
      // A missing entry proves that the service works but not that it holds a secret, so a later
      // failure may still move to memory.
      if (error == QKeychain::EntryNotFound) co_return std::nullopt;
      keptSecret_ = true;
      co_return job->textData();
    }
    switchToMemoryOrThrow(error, job->errorString());
  }
  co_return co_await memory_->read(key);
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
  if (!inMemory()) {
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(value);
    const int error = co_await runJob(job.get());
    if (error == QKeychain::NoError) {
      reachedService_ = keptSecret_ = true;
      co_return;
    }
    switchToMemoryOrThrow(error, job->errorString());
  }
  co_await memory_->write(key, value);
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
  if (!inMemory()) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    const int error = co_await runJob(job.get());
    // Removing an entry that does not exist counts as done.
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
      reachedService_ = true;
      co_return;
    }
    switchToMemoryOrThrow(error, job->errorString());
  }
  co_await memory_->remove(key);
}

}  // namespace tallora
