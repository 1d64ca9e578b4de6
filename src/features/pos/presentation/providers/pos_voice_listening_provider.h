#pragma once

#include "core/providers/provider.h"
#include "features/pos/presentation/notifiers/pos_voice_listening_notifier.h"

#include <memory>

namespace tallora {

// Whether the push-to-talk is listening, for the frame drawn around the point of sale.
extern const Provider<std::shared_ptr<PosVoiceListeningNotifier>> posVoiceListeningProvider;

}  // namespace tallora
