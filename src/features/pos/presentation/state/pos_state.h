#pragma once

#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/invoice_request.h"
#include "features/pos/domain/entities/pos_draft.h"

#include <QString>

#include <memory>
#include <optional>

namespace tallora {

// The sale of the point of sale: its draft, the server's totals for it, the
// invoice checkout created, the two busy flags, whether the last creation's
// outcome is unknown and the last error. The draft
// is shared and never changed in place, so "the draft changed" is "another
// draft object" (see `sameDraft`).
struct PosState {
  std::shared_ptr<const PosDraft> draft = std::make_shared<const PosDraft>();
  std::optional<InvoiceQuote> quote;
  std::optional<Invoice> invoice;
  bool isQuoting = false;
  bool isCreatingInvoice = false;
  // A creation went out and no answer came back: the invoice may exist. The
  // draft stays frozen until a retry of that same request is answered.
  bool isOutcomeUnknown = false;
  std::optional<QString> errorMessage;
  // Why checkout waits: a field of the sale shows text it refused, so the
  // screen does not read what would be billed (PosNotifier::holdEntry).
  std::optional<QString> heldEntry;

  struct Patch {
    std::shared_ptr<const PosDraft> draft;  // null keeps the draft
    std::optional<InvoiceQuote> quote;
    std::optional<Invoice> invoice;
    std::optional<bool> isQuoting;
    std::optional<bool> isCreatingInvoice;
    std::optional<bool> isOutcomeUnknown;
    std::optional<QString> errorMessage;
    std::optional<QString> heldEntry;
    bool clearQuote = false;
    bool clearInvoice = false;
    bool clearError = false;
    bool clearHeldEntry = false;
  };
  // Members not given are kept, except the error: a copy that does not pass
  // one has none. A clear flag wins over a value given with it.
  PosState copyWith(const Patch& patch) const;

  // The draft can be quoted, a quote is there, nothing runs and no field
  // holds text it refused.
  bool canCheckout() const { return draft->canQuote() && quote && !isQuoting && !isCreatingInvoice && !heldEntry; }
  // No change of the draft is taken: an invoice is being created, or may have been.
  bool isFrozen() const { return isCreatingInvoice || isOutcomeUnknown; }
  bool hasError() const { return errorMessage && !errorMessage->trimmed().isEmpty(); }
  bool sameDraft(const PosState& other) const { return draft == other.draft; }
  QString toString() const;
};

}  // namespace tallora
