/*
 * Keeps a single hook for the whole process, together with its owner. report calls it, or logs the
 * error when none is set.
 */
#include "host/engine/ui_error_relay.h"

#include "src/core/logging/debug_console.h"

namespace tallora::host {
namespace {

struct InstalledHook {
  const void* owner = nullptr;
  UiErrorRelay::Hook hook;
};

InstalledHook& installed() {
  static InstalledHook hook;
  return hook;
}

}  // namespace

// Replaces the current hook, whoever owns it.
void UiErrorRelay::setHook(const void* owner, Hook hook) { installed() = {owner, std::move(hook)}; }

void UiErrorRelay::clearHook(const void* owner) {
  // An older engine that goes away leaves a newer engine's hook in place.
  if (installed().owner == owner) installed() = {};
}

void UiErrorRelay::report(const QString& error) {
  // A copy: the hook may replace itself while it runs.
  const Hook hook = installed().hook;
  if (hook) {
    hook(error);
  } else {
    debugLog(QStringLiteral("[ENGINE] Error no capturado en un manejador de eventos: ") + error);
  }
}

}  // namespace tallora::host
