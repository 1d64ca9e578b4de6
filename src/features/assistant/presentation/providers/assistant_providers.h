#pragma once

#include "core/providers/provider.h"
#include "features/assistant/application/assistant_orchestrator.h"
#include "features/assistant/application/assistant_vocabulary_source.h"
#include "features/assistant/presentation/notifiers/assistant_notifier.h"
#include "features/assistant/presentation/notifiers/assistant_speech_input.h"
#include "features/assistant/presentation/notifiers/assistant_speech_output.h"

#include <memory>

namespace tallora {

// The recogniser and the speech output the assistant talks to: the app's one
// speech recognition service and its one speech output, shared with the point
// of sale; tests override them.
extern const Provider<std::shared_ptr<AssistantSpeechInput>> assistantSpeechInputProvider;
extern const Provider<std::shared_ptr<AssistantSpeechOutput>> assistantSpeechOutputProvider;

// The dialogue engine over the spoken customer creation and the tax
// authority's lookup.
extern const Provider<std::shared_ptr<AssistantOrchestrator>> assistantOrchestratorProvider;

// What the recogniser may hear while the assistant listens, with the
// company's customer names: one per company.
extern const Provider<std::shared_ptr<AssistantVocabularySource>> assistantVocabularyProvider;

// The assistant's state for its screens, one per company: rebuilt (and the
// old one disposed) when the speech services, the orchestrator or the
// customer creation change.
//   auto assistant = container.read(assistantProvider);
//   co_await assistant->submitText(u"crear cliente"_s);
extern const Provider<std::shared_ptr<AssistantNotifier>> assistantProvider;

}  // namespace tallora
