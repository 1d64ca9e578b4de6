/*
 * Keeps keys and values in a hash behind coroutines that finish without suspending.
 */
#include "core/storage/in_memory_secure_store.h"

namespace tallora {

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key) {
  const auto found = values_.constFind(key);
  // A missing key gives nullopt, which keeps it distinct from a stored empty string.
  if (found == values_.constEnd()) co_return std::nullopt;
  co_return *found;
}

QCoro::Task<> InMemorySecureStore::write(QString key, QString value) {
  values_.insert(key, value);
  co_return;
}

QCoro::Task<> InMemorySecureStore::remove(QString key) {
  values_.remove(key);
  co_return;
}

}  // namespace tallora
