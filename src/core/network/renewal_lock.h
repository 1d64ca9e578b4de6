#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace tallora {

// Lets one renewal of a session's stored tokens run at a time. A refresh token
// works once: two windows over one keyring that both spent it would both be
// refused and signed out. The lock is a file in the user's runtime folder (or,
// without one, in a folder of the user's own under the temporary one), so
// every process of the user that reaches the same store takes the same one; a
// store that lives in one process only gets a lock of that process. The lock
// of a process that died is taken over at once, and one held far longer than a
// renewal can take is deemed left behind.
class RenewalLock {
 public:
  // How long a renewal waits for another one before it gives up for now.
  static constexpr std::chrono::seconds kMaxWait{45};
  // Age after which a lock whose process still runs is deemed left behind:
  // beyond the refresh request's own time limits.
  static constexpr std::chrono::seconds kLeftBehind{120};

  // Waits, without blocking the thread, until no other renewal of the session
  // of `deviceId` over the store named `storeName` (SecureStorageService::
  // sharedName) runs; held until destroyed. Fails with a StateError after
  // `maxWait`. Where no lock file can be made at all the renewal goes on
  // without one, as it would have without this lock.
  static QCoro::Task<RenewalLock> acquire(QString storeName, QString deviceId,
                                          std::chrono::milliseconds maxWait = kMaxWait);

  RenewalLock(RenewalLock&&) noexcept;
  RenewalLock& operator=(RenewalLock&&) noexcept;
  ~RenewalLock();

 private:
  explicit RenewalLock(std::unique_ptr<QLockFile> file);

  std::unique_ptr<QLockFile> file_;
};

}  // namespace tallora
