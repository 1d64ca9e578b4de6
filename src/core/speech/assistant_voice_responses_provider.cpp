/*
 * Builds the notifier from the preferences service, obtained with `watch` so that the notifier
 * depends on that provider.
 */
#include "core/speech/assistant_voice_responses_provider.h"

#include "core/providers/ref.h"
#include "core/storage/storage_providers.h"

namespace tallora {

const Provider<std::shared_ptr<AssistantVoiceResponses>> assistantVoiceResponsesProvider{
    QStringLiteral("assistantVoiceResponsesProvider"),
    [](Ref& ref) { return std::make_shared<AssistantVoiceResponses>(ref.watch(preferencesServiceProvider)); }};

}  // namespace tallora
