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

SecureStorageServiceImpl::SecureStorageServiceImpl(std::shared_ptr<SecureStoreBackend> backend)
    : backend_(std::move(backend)) {}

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
