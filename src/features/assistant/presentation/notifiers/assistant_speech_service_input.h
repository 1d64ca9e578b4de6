/*
 * Presents a shared AssistantSpeechService through the AssistantSpeechInput interface, so callers
 * of the interface need not know the service. The inline members forward straight to it.
 */
#pragma once

#include "core/speech/assistant_speech_service.h"
#include "features/assistant/presentation/notifiers/assistant_speech_input.h"

#include <memory>

namespace tallora {

// The app's speech recognition service as the assistant's speech input.
class AssistantSpeechServiceInput final : public AssistantSpeechInput {
  Q_OBJECT

 public:
  explicit AssistantSpeechServiceInput(std::shared_ptr<AssistantSpeechService> service);

  QCoro::Task<bool> initialize() override;
  QCoro::Task<bool> startListening() override;
  QCoro::Task<std::optional<QString>> stopListening() override;
  QCoro::Task<> cancelListening() override;
  void completeProcessing() override { service_->completeProcessing(); }
  // Read from the service at each call; no flag is cached here that could fall out of step with
  // it.
  bool isListening() const override { return service_->isListening(); }
  std::optional<QString> lastError() const override { return service_->lastError(); }
  double lastConfidence() const override { return service_->lastConfidence(); }
  void setVocabulary(const SpeechVocabulary& vocabulary) override { service_->setVocabulary(vocabulary); }

 private:
  // Shared ownership keeps the service alive as long as this adapter. The inline calls dereference
  // it unchecked, so it must not be null.
  std::shared_ptr<AssistantSpeechService> service_;
};

}  // namespace tallora
