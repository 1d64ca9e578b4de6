#pragma once

#include "core/providers/async_value.h"
#include "core/providers/state_notifier.h"

#include <memory>

namespace tallora {

class AssistantSpeechService;

// The speech service's microphone level as a state: loading until the first
// level arrives, then each level with NaN and infinities as 0 and anything
// else clamped to 0..1.
class SoundLevelNotifier final : public StateNotifier<AsyncValue<double>> {
 public:
  explicit SoundLevelNotifier(const std::shared_ptr<AssistantSpeechService>& service);

 protected:
  void onDisposed() override;

 private:
  QMetaObject::Connection connection_;
};

}  // namespace tallora
