#pragma once

#include "features/pos/application/voice/invoice_voice_product_operation.h"

#include <QString>

namespace tallora {

// An operation still waiting in the conversation's queue to be carried out.
struct InvoiceVoicePendingProductOperation {
  InvoiceVoiceProductOperation operation;

  static InvoiceVoicePendingProductOperation fromOperation(const InvoiceVoiceProductOperation& operation);

  QString toString() const;
  bool operator==(const InvoiceVoicePendingProductOperation&) const = default;
};

}  // namespace tallora
