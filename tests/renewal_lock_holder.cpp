// Another process of the same user holding a renewal lock, for the test that
// two windows in two processes take turns: `renewal_lock_holder <store> <device>`
// takes the lock, prints "held", and lets it go when its standard input closes.
#include "core/network/renewal_lock.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>
#include <optional>

namespace {

QCoro::Task<> take(QString store, QString device, std::optional<tallora::RenewalLock>* lock) {
  lock->emplace(co_await tallora::RenewalLock::acquire(store, device));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <store> <device>\n", argv[0]);
    return 2;
  }
  // A free lock is taken at once; the test only starts this one while it is free.
  std::optional<tallora::RenewalLock> lock;
  QCoro::waitFor(take(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &lock));
  std::puts("held");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
