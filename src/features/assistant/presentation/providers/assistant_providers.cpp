#include "features/assistant/presentation/providers/assistant_providers.h"

#include "core/providers/ref.h"
#include "core/time/clock_provider.h"
#include "features/customer/presentation/providers/customer_providers.h"

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

class UnavailableSpeechInput final : public AssistantSpeechInput {
 public:
  QCoro::Task<bool> initialize() override { co_return false; }
  QCoro::Task<bool> startListening() override { co_return false; }
  QCoro::Task<std::optional<QString>> stopListening() override { co_return std::nullopt; }
  QCoro::Task<> cancelListening() override { co_return; }
  void completeProcessing() override {}
  bool isListening() const override { return false; }
  std::optional<QString> lastError() const override { return u"El reconocimiento de voz no está disponible."_s; }
};

class UnavailableSpeechOutput final : public AssistantSpeechOutput {
 public:
  QCoro::Task<bool> initialize() override { co_return false; }
  QCoro::Task<bool> speak(QString) override { co_return false; }
  QCoro::Task<> stop() override { co_return; }
  bool isSpeaking() const override { return false; }
  std::optional<QString> lastError() const override { return std::nullopt; }
};

}  // namespace

const Provider<std::shared_ptr<AssistantSpeechInput>> assistantSpeechInputProvider{
    u"assistantSpeechInputProvider"_s,
    [](Ref&) -> std::shared_ptr<AssistantSpeechInput> { return std::make_shared<UnavailableSpeechInput>(); }};

const Provider<std::shared_ptr<AssistantSpeechOutput>> assistantSpeechOutputProvider{
    u"assistantSpeechOutputProvider"_s,
    [](Ref&) -> std::shared_ptr<AssistantSpeechOutput> { return std::make_shared<UnavailableSpeechOutput>(); }};

const Provider<std::shared_ptr<AssistantOrchestrator>> assistantOrchestratorProvider{
    u"assistantOrchestratorProvider"_s, [](Ref& ref) {
      return std::make_shared<AssistantOrchestrator>(
          std::make_shared<CustomerVoiceFlow>(ref.watch(lookupSriTaxpayerUseCaseProvider)));
    }};

const Provider<std::shared_ptr<AssistantNotifier>> assistantProvider{
    u"assistantProvider"_s,
    [](Ref& ref) {
      AssistantNotifier::Services services{
          .speech = ref.watch(assistantSpeechInputProvider),
          .output = ref.watch(assistantSpeechOutputProvider),
          .orchestrator = ref.watch(assistantOrchestratorProvider),
          .createCustomer = ref.watch(createCustomerUseCaseProvider),
          .customers = [ref]() -> std::shared_ptr<CustomersNotifier> {
            return ref.mounted() ? ref.read(customersProvider) : nullptr;
          }};
      return std::make_shared<AssistantNotifier>(std::move(services), *ref.watch(clockProvider));
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
