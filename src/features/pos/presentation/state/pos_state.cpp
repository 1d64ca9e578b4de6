/*
 * Derives one sale state from another and renders a state as a one-line summary.
 */
#include "features/pos/presentation/state/pos_state.h"

namespace tallora {

PosState PosState::copyWith(const Patch& patch) const {
  PosState copy = *this;
  // Copies share the draft object, so sameDraft stays true across patches that leave the draft
  // out.
  if (patch.draft) copy.draft = patch.draft;
  if (patch.quote) copy.quote = patch.quote;
  if (patch.invoice) copy.invoice = patch.invoice;
  if (patch.isQuoting) copy.isQuoting = *patch.isQuoting;
  if (patch.isCreatingInvoice) copy.isCreatingInvoice = *patch.isCreatingInvoice;
  if (patch.isOutcomeUnknown) copy.isOutcomeUnknown = *patch.isOutcomeUnknown;
  // Assigned on every call: a patch that only sets isQuoting also drops the previous error.
  copy.errorMessage = patch.clearError ? std::nullopt : patch.errorMessage;
  if (patch.clearQuote) copy.quote.reset();
  if (patch.clearInvoice) copy.invoice.reset();
  if (patch.heldEntry) copy.heldEntry = patch.heldEntry;
  if (patch.clearHeldEntry) copy.heldEntry.reset();
  return copy;
}

// Quote and invoice appear only as present or absent, and a blank error message counts as no
// error.
QString PosState::toString() const {
  const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
  // Needs a non-null draft; copyWith keeps one by ignoring a null in the patch.
  return QStringLiteral("PosState(items: ") + QString::number(draft->items.size()) + QStringLiteral(", customerId: ") +
         draft->customerId.value_or(QStringLiteral("null")) + QStringLiteral(", hasQuote: ") + flag(quote.has_value()) +
         QStringLiteral(", hasInvoice: ") + flag(invoice.has_value()) + QStringLiteral(", isQuoting: ") +
         flag(isQuoting) + QStringLiteral(", isCreatingInvoice: ") + flag(isCreatingInvoice) +
         QStringLiteral(", hasError: ") + flag(hasError()) + u')';
}

}  // namespace tallora
