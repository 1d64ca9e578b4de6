#pragma once

#include "features/pos/application/voice/invoice_voice_intent_type.h"

#include <QString>

namespace tallora {

// One change to one line of the sale.
enum class InvoiceVoiceProductOperationType { add, increment, decrement, setQuantity, setUnitPrice, remove };

namespace invoice_voice_product_operation_type {
QString name(InvoiceVoiceProductOperationType type);
// "InvoiceVoiceProductOperationType." and the name, for diagnostics.
QString toString(InvoiceVoiceProductOperationType type);
// The product intent that carries operations of this type (add → addProducts, …).
InvoiceVoiceIntentType intentType(InvoiceVoiceProductOperationType type);
}  // namespace invoice_voice_product_operation_type

}  // namespace tallora
