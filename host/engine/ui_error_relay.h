#pragma once

#include <QString>

#include <functional>

namespace tallora::host {

// Where the host application sends a failure that escaped an event handler:
// to the hook the app installed through its engine, or to the log.
class UiErrorRelay {
 public:
  using Hook = std::function<void(const QString& error)>;

  // `owner` identifies who installed the hook, so that only it removes it.
  static void setHook(const void* owner, Hook hook);
  static void clearHook(const void* owner);
  static void report(const QString& error);
};

}  // namespace tallora::host
