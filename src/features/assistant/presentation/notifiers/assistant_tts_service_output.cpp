/*
 * Passes speech requests to a shared service and relays the service's state signal as the
 * adapter's own. Each request awaits the service and hands its outcome back unchanged.
 */
#include "features/assistant/presentation/notifiers/assistant_tts_service_output.h"

namespace tallora {

AssistantTtsServiceOutput::AssistantTtsServiceOutput(std::shared_ptr<AssistantTtsService> service)
    : service_(std::move(service)) {
  // Signal to signal: Qt drops the link when either object is destroyed, so no disconnect is
  // needed.
  connect(service_.get(), &AssistantTtsService::stateStream, this, &AssistantSpeechOutput::stateChanged);
}

// Each call keeps the service alive until it ends, whatever happens to this adapter.
QCoro::Task<bool> AssistantTtsServiceOutput::initialize() {
  const auto service = service_;
  const bool available = co_await service->initialize();
  co_return available;
}

QCoro::Task<bool> AssistantTtsServiceOutput::speak(QString text) {
  const auto service = service_;
  const bool accepted = co_await service->speak(std::move(text));
  co_return accepted;
}

QCoro::Task<> AssistantTtsServiceOutput::stop() {
  const auto service = service_;
  co_await service->stop();
}

}  // namespace tallora
