#pragma once

#include "core/providers/state_notifier.h"

namespace tallora {

// Whether the point of sale's push-to-talk holds the microphone open; the
// page's listening frame follows it.
class PosVoiceListeningNotifier final : public StateNotifier<bool> {
 public:
  PosVoiceListeningNotifier() : StateNotifier<bool>(false) {}

  // Publishes only a change.
  void setListening(bool listening) {
    if (listening != state()) setState(listening);
  }
};

}  // namespace tallora
