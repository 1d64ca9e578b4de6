/*
 * Turns a service's level signal into a bounded state value.
 */
#include "core/speech/sound_level_notifier.h"

#include "core/speech/assistant_speech_service.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tallora {

SoundLevelNotifier::SoundLevelNotifier(const std::shared_ptr<AssistantSpeechService>& service)
    : StateNotifier<AsyncValue<double>>(AsyncValue<double>::loading()) {
  connection_ = QObject::connect(service.get(), &AssistantSpeechService::soundLevelStream, this, [this](double level) {
    // The finite check comes first because `std::clamp` hands NaN back unchanged: 1.7 becomes 1.0,
    // while positive infinity becomes 0.0, not 1.0.
    setState(AsyncValue<double>::data(std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0));
  });
}

void SoundLevelNotifier::onDisposed() { QObject::disconnect(connection_); }

}  // namespace tallora
