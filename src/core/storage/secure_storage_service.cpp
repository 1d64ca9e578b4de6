#include "core/storage/secure_storage_service.h"

#include "core/async/serial_queue.h"

namespace tallora {
namespace {

SerialQueue& storeQueue() {
  static SerialQueue queue;
  return queue;
}

}  // namespace

QCoro::Task<> SecureStorageService::clearSession() {
  for (const auto& key : SecureStorageKeys::session) {
    co_await remove(key);
  }
}

QString SecureStorageService::scope() const {
  return QStringLiteral("service-%1").arg(reinterpret_cast<quintptr>(this));
}

SecureStorageServiceImpl::SecureStorageServiceImpl(std::shared_ptr<SecureStoreBackend> backend)
    : backend_(std::move(backend)) {}

QString SecureStorageServiceImpl::scope() const {
  return QStringLiteral("backend-%1").arg(reinterpret_cast<quintptr>(backend_.get()));
}

// Not coroutines themselves: the call joins the queue at once, so the queue
// order is the call order. The operations hold the backend alive.
QCoro::Task<std::optional<QString>> SecureStorageServiceImpl::read(QString key) {
  return storeQueue().run<std::optional<QString>>(
      [backend = backend_, key] { return backend->read(key); });
}

QCoro::Task<> SecureStorageServiceImpl::write(QString key, QString value) {
  return storeQueue().run<void>([backend = backend_, key, value] { return backend->write(key, value); });
}

QCoro::Task<> SecureStorageServiceImpl::remove(QString key) {
  return storeQueue().run<void>([backend = backend_, key] { return backend->remove(key); });
}

}  // namespace tallora
