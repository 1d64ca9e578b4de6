/*
 * Turns engine calls into failures carrying the stored reason. Because each body is a coroutine,
 * what fail() throws is held in the returned task and reaches the caller when it awaits.
 */
#include "platform/speech/unavailable_text_to_speech_engine.h"

#include "platform/errors/platform_error.h"

namespace tallora {

void UnavailableTextToSpeechEngine::fail() const { throw PlatformUnavailableError(reason_); }

QCoro::Task<> UnavailableTextToSpeechEngine::awaitSpeakCompletion(bool) {
  fail();
  // Never reached, but it makes the function a coroutine; without it the exception would leave the
  // call itself.
  co_return;
}

QCoro::Task<QVariant> UnavailableTextToSpeechEngine::isLanguageAvailable(QString) {
  fail();
  co_return QVariant();
}

QCoro::Task<> UnavailableTextToSpeechEngine::setLanguage(QString) {
  fail();
  co_return;
}

QCoro::Task<QVariant> UnavailableTextToSpeechEngine::languages() {
  fail();
  co_return QVariant();
}

QCoro::Task<> UnavailableTextToSpeechEngine::setSpeechRate(double) {
  fail();
  co_return;
}

QCoro::Task<> UnavailableTextToSpeechEngine::setVolume(double) {
  fail();
  co_return;
}

QCoro::Task<> UnavailableTextToSpeechEngine::setPitch(double) {
  fail();
  co_return;
}

QCoro::Task<> UnavailableTextToSpeechEngine::setQueueMode(int) {
  fail();
  co_return;
}

QCoro::Task<QVariant> UnavailableTextToSpeechEngine::speak(QString) {
  fail();
  co_return QVariant();
}

// Completes normally, unlike the calls above, so stopping needs no error handling.
QCoro::Task<> UnavailableTextToSpeechEngine::stop() { co_return; }

}  // namespace tallora
