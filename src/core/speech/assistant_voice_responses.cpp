/*
 * Reads an on/off preference through the base class's loader and writes changes back to storage
 * before they show as state.
 */
#include "core/speech/assistant_voice_responses.h"

#include "core/storage/preferences_service.h"

#include <QPointer>

namespace tallora {

AssistantVoiceResponses::AssistantVoiceResponses(std::shared_ptr<PreferencesService> preferences)
    : FutureNotifier<bool>([preferences]() -> QCoro::Task<bool> {
        const std::optional<bool> stored = co_await preferences->getBool(PreferenceKeys::assistantVoiceResponses);
        co_return stored.value_or(true);
      }),
      preferences_(preferences) {}

QCoro::Task<> AssistantVoiceResponses::setEnabled(bool enabled) {
  // The write suspends, and this object may be gone when it resumes; the guarded pointer tells,
  // and the local copy keeps the preferences alive meanwhile.
  const QPointer<AssistantVoiceResponses> self(this);
  const std::shared_ptr<PreferencesService> preferences = preferences_;
  co_await preferences->setBool(PreferenceKeys::assistantVoiceResponses, enabled);
  if (self && !isDisposed()) setState(AsyncValue<bool>::data(enabled));
}

}  // namespace tallora
