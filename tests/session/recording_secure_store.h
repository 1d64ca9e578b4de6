#pragma once

#include "core/errors/app_errors.h"
#include "core/storage/in_memory_secure_store.h"

#include <QCoroTimer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tallora::testing {

// An in-memory secret store that answers from the event loop, logs every
// operation, tracks how many run at once, and fails chosen reads and writes.
class RecordingSecureStore final : public SecureStoreBackend {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    co_await begin(QStringLiteral("read ") + key);
    end();
    if (failRead && failRead(key)) throw StateError(QStringLiteral("lectura rechazada"));
    co_return co_await memory_.read(key);
  }

  QCoro::Task<> write(QString key, QString value) override {
    co_await begin(QStringLiteral("write ") + key);
    end();
    if (failingWrites.contains(key)) throw StateError(QStringLiteral("escritura rechazada"));
    co_await memory_.write(key, value);
  }

  QCoro::Task<> remove(QString key) override {
    co_await begin(QStringLiteral("remove ") + key);
    end();
    co_await memory_.remove(key);
  }

  QStringList log;
  int maxRunning = 0;
  QSet<QString> failingWrites;
  // Asked before every read; true makes that read fail.
  std::function<bool(const QString& key)> failRead;

 private:
  QCoro::Task<> begin(QString entry) {
    log << entry;
    maxRunning = std::max(maxRunning, ++running_);
    // Give any other operation the chance to start meanwhile.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(0));
    co_await timer;
  }
  void end() { --running_; }

  InMemorySecureStore memory_;
  int running_ = 0;
};

}  // namespace tallora::testing
