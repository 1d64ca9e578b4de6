#pragma once

#include "core/providers/future_notifier.h"

#include <QCoroTask>

#include <memory>

namespace tallora {

class PreferencesService;

// Whether the assistant confirms what it did with speech: the preference
// "assistant_voice_responses", on when never stored.
class AssistantVoiceResponses final : public FutureNotifier<bool> {
 public:
  explicit AssistantVoiceResponses(std::shared_ptr<PreferencesService> preferences);

  // Stores the value, then publishes it; a failed store fails the call and
  // leaves the published value as it was.
  QCoro::Task<> setEnabled(bool enabled);

 private:
  std::shared_ptr<PreferencesService> preferences_;
};

}  // namespace tallora
