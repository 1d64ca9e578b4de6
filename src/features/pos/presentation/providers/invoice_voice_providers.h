#pragma once

#include "core/providers/provider.h"
#include "core/providers/provider_container.h"
#include "features/pos/application/voice/invoice_voice_customer_resolver.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/invoice_voice_product_resolver.h"
#include "features/pos/application/voice/invoice_voice_vocabulary_source.h"
#include "features/pos/presentation/notifiers/invoice_voice_notifier.h"
#include "platform/speech/text_to_speech_engine.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>

namespace tallora {

// Voice invoicing. All live as long as the container; the resolvers follow
// their use cases, and the conversation belongs to the signed-in company's
// sale, so it starts over when the company changes.
//   auto voice = container.read(invoiceVoiceProvider);
//   voice->start();
//   co_await voice->submit(QStringLiteral("agrega dos panes"));

// The one parser of utterances.
extern const Provider<std::shared_ptr<const InvoiceVoiceParser>> invoiceVoiceParserProvider;
// Customers of the company by spoken words.
extern const Provider<std::shared_ptr<InvoiceVoiceCustomerResolver>> invoiceVoiceCustomerResolverProvider;
// Catalogue products of the sale's establishment by spoken words.
extern const Provider<std::shared_ptr<InvoiceVoiceProductResolver>> invoiceVoiceProductResolverProvider;
// What the recogniser may hear during a sale, with the company's names; kept
// per company, refreshed each time the voice invoicing sheet opens.
extern const Provider<std::shared_ptr<InvoiceVoiceVocabularySource>> invoiceVoiceVocabularyProvider;
// The vocabulary for the next listening turn of a sale: with the names of the
// point of sale's establishment when they can be read, the sale's words alone
// otherwise (a recogniser that cannot be told names still listens).
// (While the conversation waits for a yes or a no, what answers it:
// InvoiceVoiceHearing::vocabularyWhileAsking.)
QCoro::Task<SpeechVocabulary> saleVocabulary(QPointer<ProviderContainer> container);
// Whether the sale's conversation holds a change for a yes or a no.
bool saleAwaitsYesOrNo(ProviderContainer* container);
// Reads the names again, as a sheet does when it opens; never fails.
QCoro::Task<> refreshSaleVocabulary(QPointer<ProviderContainer> container);
// Makes the voice invoicing sheet's own speech output, one per sheet, never
// shared with the app's speech output (tests give a recording one).
extern const Provider<std::function<std::shared_ptr<TextToSpeechEngine>()>> invoiceVoiceSpeechOutputProvider;
// The conversation; not disposed when no view watches it.
extern const Provider<std::shared_ptr<InvoiceVoiceNotifier>> invoiceVoiceProvider;

}  // namespace tallora
