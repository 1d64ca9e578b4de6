/*
 * Maps each kind of line change to a diagnostic name and to the intent that carries it. The
 * mappings keep no state, and toString builds on name, so a new enumerator needs a case in both
 * switches.
 */
#include "features/pos/application/voice/invoice_voice_product_operation_type.h"

namespace tallora::invoice_voice_product_operation_type {

QString name(InvoiceVoiceProductOperationType type) {
  // The switch has no default, so a compiler can warn when an enumerator has no case.
  switch (type) {
    case InvoiceVoiceProductOperationType::add: return QStringLiteral("add");
    case InvoiceVoiceProductOperationType::increment: return QStringLiteral("increment");
    case InvoiceVoiceProductOperationType::decrement: return QStringLiteral("decrement");
    case InvoiceVoiceProductOperationType::setQuantity: return QStringLiteral("setQuantity");
    case InvoiceVoiceProductOperationType::setUnitPrice: return QStringLiteral("setUnitPrice");
    case InvoiceVoiceProductOperationType::remove: return QStringLiteral("remove");
  }
  // Reached only by a value outside the enumerators, for which toString gives the bare
  // "InvoiceVoiceProductOperationType." prefix.
  return {};
}

QString toString(InvoiceVoiceProductOperationType type) {
  return QStringLiteral("InvoiceVoiceProductOperationType.") + name(type);
}

InvoiceVoiceIntentType intentType(InvoiceVoiceProductOperationType type) {
  switch (type) {
    case InvoiceVoiceProductOperationType::add: return InvoiceVoiceIntentType::addProducts;
    case InvoiceVoiceProductOperationType::increment: return InvoiceVoiceIntentType::incrementProduct;
    case InvoiceVoiceProductOperationType::decrement: return InvoiceVoiceIntentType::decrementProduct;
    case InvoiceVoiceProductOperationType::setQuantity: return InvoiceVoiceIntentType::setProductQuantity;
    case InvoiceVoiceProductOperationType::setUnitPrice: return InvoiceVoiceIntentType::setProductUnitPrice;
    case InvoiceVoiceProductOperationType::remove: return InvoiceVoiceIntentType::removeProduct;
  }
  // A value outside the enumerators becomes unknown rather than passing for a real product change.
  return InvoiceVoiceIntentType::unknown;
}

}  // namespace tallora::invoice_voice_product_operation_type
