#pragma once

#include "core/providers/provider.h"
#include "features/pos/application/pos_sale_speaker.h"

#include <memory>

namespace tallora {

// The speech output the point of sale speaks through; none until the app
// binds the shared one (the sale is then announced silently).
extern const Provider<std::shared_ptr<PosSaleSpeaker>> posSaleSpeakerProvider;

}  // namespace tallora
