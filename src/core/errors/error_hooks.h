#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace tallora {

// Where failures that nothing else caught end up. The entry point installs the
// hooks; the rest of the app only reports through them.
class ErrorHooks {
 public:
  // Returns true when the error counts as handled and the app keeps running.
  using PlatformHook = std::function<bool(std::exception_ptr error)>;
  using UiHook = std::function<void(const QString& error)>;

  static void setPlatformHook(PlatformHook hook);
  static void setUiHook(UiHook hook);

  // A failure that escaped asynchronous work nobody awaits.
  static void reportUncaught(std::exception_ptr error);
  // A failure that escaped an event handler.
  static void reportUi(const QString& error);
};

}  // namespace tallora
