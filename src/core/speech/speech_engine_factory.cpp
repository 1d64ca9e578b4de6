/*
 * Chooses how the speech engines are wrapped before anything is loaded. Both public functions
 * return a lazy wrapper holding a loader, and the loader asks the module for a maker function.
 * Outside Windows the speech output gets a second wrapper that runs the loader on a thread of its
 * own.
 */
#include "core/speech/speech_engine_factory.h"

#include "core/time/clock.h"
#include "platform/modules/app_module.h"
#include "platform/speech/lazy_speech_recognizer.h"
#include "platform/speech/lazy_text_to_speech_engine.h"
#include "core/speech/threaded_text_to_speech_engine.h"
#include "platform/speech/unavailable_speech_recognizer.h"
#include "platform/speech/unavailable_text_to_speech_engine.h"

namespace tallora {
namespace {

const QString kLibrary = QStringLiteral("tallora_speech");
const QString kWhat = QStringLiteral("voz");

std::shared_ptr<SpeechRecognizer> loadSpeechRecognizer() {
  static const AppModuleFunction<SpeechRecognizer*()> make(kLibrary, "tallora_make_speech_recognizer", kWhat);
  if (!make) return std::make_shared<UnavailableSpeechRecognizer>(make.error());
  return std::shared_ptr<SpeechRecognizer>(make.get()());
}

std::shared_ptr<TextToSpeechEngine> loadTextToSpeechEngine() {
  static const AppModuleFunction<TextToSpeechEngine*()> make(kLibrary, "tallora_make_text_to_speech", kWhat);
  if (!make) return std::make_shared<UnavailableTextToSpeechEngine>(make.error());
  return std::shared_ptr<TextToSpeechEngine>(make.get()());
}

}  // namespace

std::shared_ptr<SpeechRecognizer> createSpeechRecognizer() {
  return std::make_shared<LazySpeechRecognizer>(&loadSpeechRecognizer);
}

std::shared_ptr<TextToSpeechEngine> createTextToSpeechEngine() {
#ifdef Q_OS_WIN
  return std::make_shared<LazyTextToSpeechEngine>(&loadTextToSpeechEngine);
#else
  // speech-dispatcher's client waits for the daemon's every answer, and
  // reads its whole voice list when it starts: never on the UI thread.
  return std::make_shared<LazyTextToSpeechEngine>([]() -> std::shared_ptr<TextToSpeechEngine> {
    // The threaded wrapper receives the loader, not an engine, so loading the module also happens
    // off the UI thread.
    return std::make_shared<ThreadedTextToSpeechEngine>(&loadTextToSpeechEngine, systemClock());
  });
#endif
}

}  // namespace tallora
