#pragma once

#include "core/providers/provider.h"
#include "features/pos/application/pos_sale_speaker.h"

#include <memory>

namespace tallora {

// The speech output the point of sale announces a sale through: the app's
// shared one (tests override it).
extern const Provider<std::shared_ptr<PosSaleSpeaker>> posSaleSpeakerProvider;

}  // namespace tallora
