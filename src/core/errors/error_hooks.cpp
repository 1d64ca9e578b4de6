/*
 * Holds two process-wide hooks, empty until set, and hands uncaught failures to them, with the
 * debug log as fallback.
 */
#include "core/errors/error_hooks.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"

namespace tallora {
namespace {

ErrorHooks::PlatformHook& platformHook() {
  static ErrorHooks::PlatformHook hook;
  return hook;
}

ErrorHooks::UiHook& uiHook() {
  static ErrorHooks::UiHook hook;
  return hook;
}

}  // namespace

void ErrorHooks::setPlatformHook(PlatformHook hook) { platformHook() = std::move(hook); }
void ErrorHooks::setUiHook(UiHook hook) { uiHook() = std::move(hook); }

void ErrorHooks::reportUncaught(std::exception_ptr error) {
  // A hook that returns false declines the error, which is then logged as if no hook were set.
  if (platformHook() && platformHook()(error)) return;
  debugLog(QStringLiteral("Unhandled error: ") + describeError(error));
}

void ErrorHooks::reportUi(const QString& error) {
  if (uiHook()) {
    // This hook returns nothing, so once set it replaces the log entry entirely.
    uiHook()(error);
    return;
  }
  debugLog(QStringLiteral("Unhandled UI error: ") + error);
}

}  // namespace tallora
