#pragma once

#include "core/storage/secure_store_backend.h"

#include <QHash>

namespace tallora {

// Secrets held in this process only; gone when it ends. Serves where no
// secret service exists, and in tests.
class InMemorySecureStore final : public SecureStoreBackend {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> write(QString key, QString value) override;
  QCoro::Task<> remove(QString key) override;

  bool contains(const QString& key) const { return values_.contains(key); }

 private:
  QHash<QString, QString> values_;
};

}  // namespace tallora
