#pragma once

#include "core/storage/in_memory_secure_store.h"
#include "core/storage/secure_store_backend.h"

#include <memory>

namespace QKeychain {
class Job;
}

namespace tallora {

// The desktop's secret service through QtKeychain. When no secret service
// answers, or one answers but cannot keep a secret (a keyring with no default
// collection finds nothing and refuses every write), before it has kept or
// given any, secrets stay in this process's memory for the rest of the
// session, as where no keyring runs (one warning line: the session will not be
// kept); they are never written anywhere in the clear.
class KeychainSecureStore final : public SecureStoreBackend {
 public:
  static constexpr auto kDefaultServiceName = "com.tallora.app";

  explicit KeychainSecureStore(QString serviceName = QString::fromLatin1(kDefaultServiceName));

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> write(QString key, QString value) override;
  QCoro::Task<> remove(QString key) override;

  QString sharedName() const override { return memory_ ? QString() : service_; }

  bool usesMemoryFallback() const { return memory_ != nullptr; }

 private:
  // True once the store has moved to memory. Without a session bus it moves
  // there before asking: looking for one could start a bus, or a keyring
  // prompt that nobody answers.
  bool inMemory();
  // Starts the job and waits for it; returns its error code.
  static QCoro::Task<int> runJob(QKeychain::Job* job);
  // A failed job either moves the store to memory for the session or throws.
  void switchToMemoryOrThrow(int error, const QString& errorText);
  void moveToMemory(const QString& reason);

  QString service_;
  bool reachedService_ = false;  // the service answered
  bool keptSecret_ = false;      // it has stored or given back a secret
  std::unique_ptr<InMemorySecureStore> memory_;
};

}  // namespace tallora
