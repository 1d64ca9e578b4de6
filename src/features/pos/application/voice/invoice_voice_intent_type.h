#pragma once

#include <QString>

namespace tallora {

// What one utterance asks of the sale. The six from addProducts to
// removeProduct are the product intents.
enum class InvoiceVoiceIntentType {
  unknown,
  cancel,
  selectCustomer,
  addProducts,
  incrementProduct,
  decrementProduct,
  setProductQuantity,
  setProductUnitPrice,
  removeProduct,
  confirm,
  reject,
  checkout
};

namespace invoice_voice_intent_type {
QString name(InvoiceVoiceIntentType type);
// "InvoiceVoiceIntentType." and the name, for diagnostics.
QString toString(InvoiceVoiceIntentType type);
bool isProductIntent(InvoiceVoiceIntentType type);
}  // namespace invoice_voice_intent_type

}  // namespace tallora
