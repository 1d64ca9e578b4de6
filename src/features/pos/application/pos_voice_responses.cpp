/*
 * Reloads the preference on each call and answers false for a null pointer or a failed reload, so
 * the caller gets no exception from the reading.
 */
#include "features/pos/application/pos_voice_responses.h"

#include "core/speech/assistant_voice_responses.h"

namespace tallora {

QCoro::Task<bool> voiceResponsesOn(std::shared_ptr<AssistantVoiceResponses> preference) {
  if (!preference) co_return false;
  try {
    QCoro::Task<bool> reading = preference->reload();
    const bool enabled = co_await std::move(reading);
    co_return enabled;
  } catch (...) {
    co_return false;
  }
}

}  // namespace tallora
