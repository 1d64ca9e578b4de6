/*
 * Wires the voice invoicing objects together for the provider container: the parser, the resolvers
 * built on the customer and product use cases, the speech output and the notifier that holds the
 * conversation. The sheet reads the last two when it is first shown.
 */
#include "features/pos/presentation/voice/invoice_voice_providers.h"

#include "core/providers/ref.h"
#include "features/customer/presentation/providers/customer_providers.h"
#include "features/product/presentation/providers/product_providers.h"
#include "platform/speech/speech_engine_factory.h"

namespace tallora {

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

const Provider<std::function<std::shared_ptr<TextToSpeechEngine>()>> invoiceVoiceSpeechOutputProvider{
    QStringLiteral("invoiceVoiceSpeechOutputProvider"), [](Ref&) -> std::function<std::shared_ptr<TextToSpeechEngine>()> {
      // The value is the factory function itself, not an engine. The sheet calls it in bind(), so
      // no engine is created merely by reading this provider.
      return createTextToSpeechEngine;
    }};

// The notifier receives the Ref itself, so it can look up its own dependencies. It is the one
// provider here marked as tenant scoped.
const Provider<std::shared_ptr<InvoiceVoiceNotifier>> invoiceVoiceProvider{
    QStringLiteral("invoiceVoiceProvider"), [](Ref& ref) { return std::make_shared<InvoiceVoiceNotifier>(ref); },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
