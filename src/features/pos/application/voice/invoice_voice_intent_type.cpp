/*
 * Gives the intent types a text form and tells which of them change products. The names come from
 * a switch, while the grouping relies on the order in which the enum declares its values.
 */
#include "features/pos/application/voice/invoice_voice_intent_type.h"

namespace tallora::invoice_voice_intent_type {

QString name(InvoiceVoiceIntentType type) {
  switch (type) {
    case InvoiceVoiceIntentType::unknown: return QStringLiteral("unknown");
    case InvoiceVoiceIntentType::cancel: return QStringLiteral("cancel");
    case InvoiceVoiceIntentType::selectCustomer: return QStringLiteral("selectCustomer");
    case InvoiceVoiceIntentType::addProducts: return QStringLiteral("addProducts");
    case InvoiceVoiceIntentType::incrementProduct: return QStringLiteral("incrementProduct");
    case InvoiceVoiceIntentType::decrementProduct: return QStringLiteral("decrementProduct");
    case InvoiceVoiceIntentType::setProductQuantity: return QStringLiteral("setProductQuantity");
    case InvoiceVoiceIntentType::setProductUnitPrice: return QStringLiteral("setProductUnitPrice");
    case InvoiceVoiceIntentType::removeProduct: return QStringLiteral("removeProduct");
    case InvoiceVoiceIntentType::confirm: return QStringLiteral("confirm");
    case InvoiceVoiceIntentType::reject: return QStringLiteral("reject");
    case InvoiceVoiceIntentType::checkout: return QStringLiteral("checkout");
  }
  // Reached only by a value outside the enum. With no default above, a compiler that checks
  // switches can warn when a new type has no name.
  return {};
}

QString toString(InvoiceVoiceIntentType type) { return QStringLiteral("InvoiceVoiceIntentType.") + name(type); }

bool isProductIntent(InvoiceVoiceIntentType type) {
  // Compares positions in the enum, so a product intent declared outside this span would not count
  // as one, and another kind placed inside it would.
  return type >= InvoiceVoiceIntentType::addProducts && type <= InvoiceVoiceIntentType::removeProduct;
}

}  // namespace tallora::invoice_voice_intent_type
