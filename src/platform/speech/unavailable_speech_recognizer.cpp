/*
 * Reports the stored reason through onError, if one was given, before answering false; the other
 * calls complete at once without touching their handlers.
 */
#include "platform/speech/unavailable_speech_recognizer.h"

namespace tallora {

QCoro::Task<bool> UnavailableSpeechRecognizer::initialize(ErrorHandler onError, StatusHandler) {
  if (onError) onError(SpeechRecognitionError{reason_, true});
  co_return false;
}

QCoro::Task<> UnavailableSpeechRecognizer::listen(ResultHandler, SoundLevelHandler, SpeechListenOptions) { co_return; }

QCoro::Task<> UnavailableSpeechRecognizer::stop() { co_return; }

QCoro::Task<> UnavailableSpeechRecognizer::cancel() { co_return; }

}  // namespace tallora
