/*
 * Completes without suspending, always reporting that no permission is missing.
 */
#include "core/security/voice_permissions.h"

namespace tallora {

QCoro::Task<std::optional<QString>> requestVoicePermissions() {
  co_return std::nullopt;
}

}  // namespace tallora
