/*
 * Wraps a product operation for the queue and prints it under the wrapper's own type name.
 */
#include "features/pos/application/voice/invoice_voice_pending_product_operation.h"

namespace tallora {

InvoiceVoicePendingProductOperation InvoiceVoicePendingProductOperation::fromOperation(
    const InvoiceVoiceProductOperation& operation) {
  return {.operation = operation};
}

QString InvoiceVoicePendingProductOperation::toString() const {
  QString text = operation.toString();
  // Cuts by length alone, so the operation's text has to open with its type name.
  text.replace(0, QStringLiteral("InvoiceVoiceProductOperation").size(),
               QStringLiteral("InvoiceVoicePendingProductOperation"));
  return text;
}

}  // namespace tallora
