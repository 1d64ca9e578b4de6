/*
 * Puts the app's speech service behind the interface the assistant uses, by handing calls on and
 * repeating the service's signals as its own. The methods here add no checks or state.
 */
#include "features/assistant/presentation/notifiers/assistant_speech_service_input.h"

namespace tallora {

AssistantSpeechServiceInput::AssistantSpeechServiceInput(std::shared_ptr<AssistantSpeechService> service)
    : service_(std::move(service)) {
  // Connects signal to signal, so events pass on without a slot; Qt drops the connections when
  // either object is destroyed.
  connect(service_.get(), &AssistantSpeechService::stateStream, this, &AssistantSpeechInput::stateChanged);
  connect(service_.get(), &AssistantSpeechService::textStream, this, &AssistantSpeechInput::textChanged);
}

// Each call keeps the service alive until it ends, whatever happens to this adapter.
QCoro::Task<bool> AssistantSpeechServiceInput::initialize() {
  const auto service = service_;
  const bool available = co_await service->initialize();
  co_return available;
}

QCoro::Task<bool> AssistantSpeechServiceInput::startListening() {
  const auto service = service_;
  const bool started = co_await service->startListening();
  co_return started;
}

QCoro::Task<std::optional<QString>> AssistantSpeechServiceInput::stopListening() {
  const auto service = service_;
  // An empty optional, meaning nothing was heard, is passed on as it is.
  std::optional<QString> text = co_await service->stopListening();
  co_return text;
}

QCoro::Task<> AssistantSpeechServiceInput::cancelListening() {
  const auto service = service_;
  co_await service->cancelListening();
}

}  // namespace tallora
