#pragma once

#include "core/providers/provider.h"
#include "features/pos/presentation/notifiers/pos_voice_changed_line_notifier.h"

#include <memory>

namespace tallora {

// The line a spoken command changed last, for the cart's brief mark.
extern const Provider<std::shared_ptr<PosVoiceChangedLineNotifier>> posVoiceChangedLineProvider;

}  // namespace tallora
