#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

// The platform's secret key-value store as `SecureStorageService` uses it.
// Operations may run concurrently unless a caller orders them.
class SecureStoreBackend {
 public:
  virtual ~SecureStoreBackend() = default;

  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<> write(QString key, QString value) = 0;
  // Removing a key that does not exist succeeds.
  virtual QCoro::Task<> remove(QString key) = 0;

  // The name under which other processes of this user reach the same secrets;
  // empty while they live in this process alone.
  virtual QString sharedName() const { return {}; }
};

}  // namespace tallora
