#pragma once

#include "features/billing/invoice/domain/entities/invoice_request.h"
#include "features/pos/domain/entities/pos_draft.h"

namespace tallora {

// Turns a complete sale draft into the request that both the quote and the
// creation of an invoice take.
class PosInvoiceMapper {
 public:
  // A StateError with the first problem when the draft is not complete.
  static InvoiceRequest toInvoiceRequest(const PosDraft& draft);

  static void _validateDraft(const PosDraft& draft);
  static InvoiceDetailRequest _toInvoiceDetailRequest(const PosItem& item);
};

}  // namespace tallora
