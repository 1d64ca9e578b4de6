/*
 * Wires the assistant together: speech adapters over the app's services, the dialogue
 * orchestrator, the vocabulary source and the notifier that takes them all. Dependencies are
 * obtained with watch, so a change in one rebuilds what was made from it; the customer list is the
 * exception and is read on demand. The vocabulary and the notifier are tenant scoped, while the
 * speech adapters and the orchestrator are not.
 */
#include "features/assistant/presentation/providers/assistant_providers.h"

#include "core/providers/ref.h"
#include "core/speech/assistant_speech_providers.h"
#include "core/time/clock_provider.h"
#include "features/assistant/presentation/notifiers/assistant_speech_service_input.h"
#include "features/assistant/presentation/notifiers/assistant_tts_service_output.h"
#include "features/customer/presentation/providers/customer_providers.h"

namespace tallora {

using namespace Qt::StringLiterals;

const Provider<std::shared_ptr<AssistantSpeechInput>> assistantSpeechInputProvider{
    u"assistantSpeechInputProvider"_s,
    [](Ref& ref) -> std::shared_ptr<AssistantSpeechInput> {
      // The adapter is new on each build, but the service inside it is the shared one, so state
      // held by the service is seen by its other users too.
      return std::make_shared<AssistantSpeechServiceInput>(ref.watch(assistantSpeechServiceProvider));
    }};

const Provider<std::shared_ptr<AssistantSpeechOutput>> assistantSpeechOutputProvider{
    u"assistantSpeechOutputProvider"_s,
    [](Ref& ref) -> std::shared_ptr<AssistantSpeechOutput> {
      return std::make_shared<AssistantTtsServiceOutput>(ref.watch(assistantTtsServiceProvider));
    }};

const Provider<std::shared_ptr<AssistantOrchestrator>> assistantOrchestratorProvider{
    u"assistantOrchestratorProvider"_s, [](Ref& ref) {
      // The orchestrator gets its customer flow ready made; a new lookup use case therefore means
      // a new flow and a new orchestrator.
      return std::make_shared<AssistantOrchestrator>(
          std::make_shared<CustomerVoiceFlow>(ref.watch(lookupSriTaxpayerUseCaseProvider)));
    }};

// Holds customer names, so it is scoped to the tenant: one company's names must not steer the
// recognition of another's.
const Provider<std::shared_ptr<AssistantVocabularySource>> assistantVocabularyProvider{
    u"assistantVocabularyProvider"_s,
    [](Ref& ref) { return std::make_shared<AssistantVocabularySource>(ref.watch(getCustomersUseCaseProvider)); },
    ProviderOptions{.tenantScoped = true}};

const Provider<std::shared_ptr<AssistantNotifier>> assistantProvider{
    u"assistantProvider"_s,
    [](Ref& ref) {
      // Watching these ties the notifier's life to them: when one is replaced, a new notifier is
      // built and the conversation state in the old one is not carried over here.
      AssistantNotifier::Services services{
          .speech = ref.watch(assistantSpeechInputProvider),
          .output = ref.watch(assistantSpeechOutputProvider),
          .orchestrator = ref.watch(assistantOrchestratorProvider),
          .vocabulary = ref.watch(assistantVocabularyProvider),
          .createCustomer = ref.watch(createCustomerUseCaseProvider),
          .customers = [ref]() -> std::shared_ptr<CustomersNotifier> {
            // Runs when the notifier asks, possibly after this provider was disposed; then it
            // yields null, which the caller must handle. read instead of watch keeps changes to
            // the customer list from rebuilding the notifier in mid-conversation.
            return ref.mounted() ? ref.read(customersProvider) : nullptr;
          }};
      return std::make_shared<AssistantNotifier>(std::move(services), *ref.watch(clockProvider));
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
