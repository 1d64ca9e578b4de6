/*
 * Builds the speech objects a provider container hands out: each service is made from the platform
 * engine and clock it watches, and the level notifier from the recognition service. Both services
 * register a disposal hook that starts their asynchronous `dispose` detached, so the hook itself
 * returns without waiting for the engine.
 */
#include "core/speech/assistant_speech_providers.h"

#include "core/async/detached.h"
#include "core/providers/ref.h"
#include "core/speech/speech_engine_factory.h"
#include "core/time/clock_provider.h"

namespace tallora {
namespace {

// The services go with the container; their last engine calls finish first.
QCoro::Task<> disposeSpeech(std::shared_ptr<AssistantSpeechService> service) { co_await service->dispose(); }
// The by-value parameter lives in the coroutine frame, which keeps the service alive until its
// `dispose` has finished.
QCoro::Task<> disposeTts(std::shared_ptr<AssistantTtsService> service) { co_await service->dispose(); }

}  // namespace

const Provider<std::shared_ptr<SpeechRecognizer>> speechRecognizerProvider{
    QStringLiteral("speechRecognizerProvider"),
    [](Ref&) { return createSpeechRecognizer(); }};

const Provider<std::shared_ptr<TextToSpeechEngine>> textToSpeechEngineProvider{
    QStringLiteral("textToSpeechEngineProvider"),
    [](Ref&) { return createTextToSpeechEngine(); }};

const Provider<std::shared_ptr<AssistantSpeechService>> assistantSpeechServiceProvider{
    QStringLiteral("assistantSpeechServiceProvider"), [](Ref& ref) {
      // The service stores a plain reference to the clock, not a share of it, so the clock has to
      // outlive the service.
      auto service = std::make_shared<AssistantSpeechService>(ref.watch(speechRecognizerProvider), *ref.watch(clockProvider));
      ref.onDispose([service] { runDetached(disposeSpeech(service)); });
      return service;
    }};

const Provider<std::shared_ptr<SoundLevelNotifier>> soundLevelProvider{
    QStringLiteral("soundLevelProvider"),
    [](Ref& ref) { return std::make_shared<SoundLevelNotifier>(ref.watch(assistantSpeechServiceProvider)); },
    ProviderOptions{.autoDispose = true}};

const Provider<std::shared_ptr<AssistantTtsService>> assistantTtsServiceProvider{
    QStringLiteral("assistantTtsServiceProvider"), [](Ref& ref) {
      auto service = std::make_shared<AssistantTtsService>(ref.watch(textToSpeechEngineProvider), *ref.watch(clockProvider));
      ref.onDispose([service] { runDetached(disposeTts(service)); });
      return service;
    }};

}  // namespace tallora
