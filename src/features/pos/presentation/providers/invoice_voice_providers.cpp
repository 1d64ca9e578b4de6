/*
 * Builds the objects behind voice invoicing and prepares the words a listening turn should expect.
 * Both vocabulary coroutines begin with saleNames(), which looks in the container for the source
 * of names and the sale's establishment. Without a source, saleVocabulary() goes on with the words
 * built from empty lists, while refreshSaleVocabulary() simply ends.
 */
#include "features/pos/presentation/providers/invoice_voice_providers.h"

#include "core/providers/ref.h"
#include "features/customer/presentation/providers/customer_providers.h"
#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/product/presentation/providers/product_providers.h"
#include "core/speech/speech_engine_factory.h"

namespace tallora {
namespace {

// A null source means the names cannot be had; a missing establishmentId alone does not stop a
// read.
struct SaleNames {
  std::shared_ptr<InvoiceVoiceVocabularySource> source;
  std::optional<QString> establishmentId;
};

// Fetches both values in one try, so a container already gone or a provider that throws yields the
// empty pair, and callers need to test only the source.
SaleNames saleNames(const QPointer<ProviderContainer>& container) {
  try {
    if (container) {
      return {container->read(invoiceVoiceVocabularyProvider), container->read(posFlowProvider)->establishmentId()};
    }
  } catch (const std::exception& error) {
    qWarning("[INVOICE VOICE] names for the recogniser: %s", error.what());
  }
  return {};
}

}  // namespace

const Provider<std::shared_ptr<const InvoiceVoiceParser>> invoiceVoiceParserProvider{
    QStringLiteral("invoiceVoiceParserProvider"),
    [](Ref&) { return std::make_shared<const InvoiceVoiceParser>(); }};

const Provider<std::shared_ptr<InvoiceVoiceCustomerResolver>> invoiceVoiceCustomerResolverProvider{
    QStringLiteral("invoiceVoiceCustomerResolverProvider"), [](Ref& ref) {
      return std::make_shared<InvoiceVoiceCustomerResolver>(ref.watch(getCustomersUseCaseProvider));
    }};

const Provider<std::shared_ptr<InvoiceVoiceProductResolver>> invoiceVoiceProductResolverProvider{
    QStringLiteral("invoiceVoiceProductResolverProvider"), [](Ref& ref) {
      return std::make_shared<InvoiceVoiceProductResolver>(ref.watch(getProductsUseCaseProvider),
                                                           ref.watch(getProductUseCaseProvider));
    }};

const Provider<std::shared_ptr<InvoiceVoiceVocabularySource>> invoiceVoiceVocabularyProvider{
    QStringLiteral("invoiceVoiceVocabularyProvider"),
    [](Ref& ref) {
      return std::make_shared<InvoiceVoiceVocabularySource>(ref.watch(getProductsUseCaseProvider),
                                                            ref.watch(getCustomersUseCaseProvider));
    },
    ProviderOptions{.tenantScoped = true}};

// Holds the factory function rather than an engine: reading the provider creates none, the caller
// does so by calling what it gets.
const Provider<std::function<std::shared_ptr<TextToSpeechEngine>()>> invoiceVoiceSpeechOutputProvider{
    QStringLiteral("invoiceVoiceSpeechOutputProvider"), [](Ref&) -> std::function<std::shared_ptr<TextToSpeechEngine>()> {
      return createTextToSpeechEngine;
    }};

const Provider<std::shared_ptr<InvoiceVoiceNotifier>> invoiceVoiceProvider{
    QStringLiteral("invoiceVoiceProvider"), [](Ref& ref) { return std::make_shared<InvoiceVoiceNotifier>(ref); },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora

namespace tallora {

// exists() comes before read(), because reading would create the conversation just to ask it a
// question.
bool saleAwaitsYesOrNo(ProviderContainer* container) {
  // A conversation never started holds nothing.
  return container && container->exists(invoiceVoiceProvider) && container->read(invoiceVoiceProvider)->awaitsYesOrNo();
}

// The container is a QPointer since it may be destroyed during the await; the yes-or-no check then
// gets null and answers false. That check comes after the await, so it goes by the conversation as
// it stands once the names have arrived.
QCoro::Task<SpeechVocabulary> saleVocabulary(QPointer<ProviderContainer> container) {
  const SaleNames names = saleNames(container);
  SpeechVocabulary vocabulary = InvoiceVoiceVocabulary::build({}, {});
  if (names.source) {
    // The local names stays in the coroutine's frame, and its shared_ptr keeps the source alive
    // until the read ends, even if the container lets go of it.
    QCoro::Task<SpeechVocabulary> reading = names.source->vocabulary(names.establishmentId);
    vocabulary = co_await std::move(reading);
  }
  // The turn that answers a held change hears what answers it.
  if (saleAwaitsYesOrNo(container)) {
    vocabulary = InvoiceVoiceHearing::vocabularyWhileAsking(std::move(vocabulary));
  }
  co_return vocabulary;
}

QCoro::Task<> refreshSaleVocabulary(QPointer<ProviderContainer> container) {
  const SaleNames names = saleNames(container);
  if (!names.source) co_return;
  QCoro::Task<SpeechVocabulary> reading = names.source->refresh(names.establishmentId);
  co_await std::move(reading);
}

}  // namespace tallora
