/*
 * Presents a shared AssistantTtsService through the AssistantSpeechOutput interface. Queries read
 * the service directly, so they reflect its present state rather than a copy kept here.
 */
#pragma once

#include "core/speech/assistant_tts_service.h"
#include "features/assistant/presentation/notifiers/assistant_speech_output.h"

#include <memory>

namespace tallora {

// The app's speech-output service as the assistant's speech output.
class AssistantTtsServiceOutput final : public AssistantSpeechOutput {
  Q_OBJECT

 public:
  explicit AssistantTtsServiceOutput(std::shared_ptr<AssistantTtsService> service);

  QCoro::Task<bool> initialize() override;
  QCoro::Task<bool> speak(QString text) override;
  QCoro::Task<> stop() override;
  bool isSpeaking() const override { return service_->isSpeaking(); }
  std::optional<QString> lastError() const override { return service_->lastError(); }

 private:
  // Must not be null: the inline queries dereference it without a check.
  std::shared_ptr<AssistantTtsService> service_;
};

}  // namespace tallora
