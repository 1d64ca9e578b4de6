/*
 * Builds the reading of one utterance and tells whether its payload fits its type. The factories
 * fill in the fields their kind of intent needs and check nothing, so a reading can exist without
 * being valid. `isValid` judges it by type and hands the product intents to
 * `hasValidProductOperations`.
 */
#include "features/pos/application/voice/invoice_voice_intent.h"

#include <algorithm>

namespace tallora {

// A product type or selectCustomer built here carries no payload, so `isValid` rejects it.
InvoiceVoiceIntent InvoiceVoiceIntent::simple(const QString& rawText, InvoiceVoiceIntentType type) {
  return {.type = type, .rawText = rawText, .customerQuery = std::nullopt, .productOperations = {}};
}

InvoiceVoiceIntent InvoiceVoiceIntent::unknown(const QString& rawText) {
  return simple(rawText, InvoiceVoiceIntentType::unknown);
}

InvoiceVoiceIntent InvoiceVoiceIntent::selectCustomer(const QString& customerQuery, const QString& rawText) {
  return {.type = InvoiceVoiceIntentType::selectCustomer, .rawText = rawText, .customerQuery = customerQuery,
          .productOperations = {}};
}

InvoiceVoiceIntent InvoiceVoiceIntent::products(const QList<InvoiceVoiceProductOperation>& operations,
                                                const QString& rawText, InvoiceVoiceIntentType type) {
  return {.type = type, .rawText = rawText, .customerQuery = std::nullopt, .productOperations = operations};
}

bool InvoiceVoiceIntent::hasValidProductOperations() const {
  // The emptiness check is needed because all_of is true for an empty list. One invalid operation
  // fails the whole utterance.
  return !productOperations.isEmpty() &&
         std::ranges::all_of(productOperations, [](const InvoiceVoiceProductOperation& op) { return op.isValid(); });
}

bool InvoiceVoiceIntent::isValid() const {
  switch (type) {
    case InvoiceVoiceIntentType::unknown: return false;
    case InvoiceVoiceIntentType::cancel:
    case InvoiceVoiceIntentType::confirm:
    case InvoiceVoiceIntentType::reject:
    case InvoiceVoiceIntentType::checkout: return true;
    case InvoiceVoiceIntentType::selectCustomer: return customerQuery && !customerQuery->trimmed().isEmpty();
    // Takes the product intents. A type newly added to the enum also lands here and stays invalid
    // without operations until it gets its own case.
    default: return hasValidProductOperations();
  }
}

QString InvoiceVoiceIntent::toString() const {
  return QStringLiteral("InvoiceVoiceIntent(type: %1, rawText: \"%2\", customerQuery: %3, productOperations: %4, "
                        "isValid: %5)")
      .arg(invoice_voice_intent_type::toString(type), rawText, customerQuery.value_or(QStringLiteral("null")))
      .arg(productOperations.size())
      .arg(isValid() ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace tallora
