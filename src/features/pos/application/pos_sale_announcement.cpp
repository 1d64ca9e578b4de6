/*
 * Reloads the voice preference, then hands the fixed line to the speaker. The call suspends while
 * the preference loads, so the caller's wish is checked after it and right before speaking.
 */
#include "features/pos/application/pos_sale_announcement.h"

#include "core/speech/assistant_voice_responses.h"

namespace tallora {

QCoro::Task<bool> PosSaleAnnouncement::announce(std::shared_ptr<AssistantVoiceResponses> preference,
                                                 std::shared_ptr<PosSaleSpeaker> speaker,
                                                 std::function<bool()> stillWanted) {
  if (!preference || !speaker) co_return false;
  bool enabled = false;
  try {
    QCoro::Task<bool> reading = preference->reload();
    enabled = co_await std::move(reading);
  } catch (...) {
    enabled = false;
  }
  // An empty `stillWanted` counts as yes; calling it would throw.
  if (!enabled || (stillWanted && !stillWanted())) co_return false;
  speaker->speak(kText);
  co_return true;
}

}  // namespace tallora
