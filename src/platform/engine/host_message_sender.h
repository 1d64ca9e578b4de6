#pragma once

#include "platform/engine/engine_binding.h"

#include <tallora/engine_abi.h>

namespace tallora {

// The way to the channels of the engine that started the app: a message goes
// out through the engine's C table and its answer comes back as bytes, or as
// nothing for "not implemented". The table is copied, so the sender outlives
// the call that made it; an engine that is gone answers "not implemented".
EngineBinding::MessageSender hostMessageSender(const TalloraEngineApi& api);

}  // namespace tallora
