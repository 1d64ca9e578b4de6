/*
 * Produces new conversation states by value: a patched copy of the current one, or a fresh one
 * holding just a step and a message. The copy looks at each field of the patch separately, so an
 * update to one leaves the others alone. The name getter and the diagnostic text read the state
 * without changing it.
 */
#include "features/pos/presentation/state/invoice_voice_state.h"

namespace tallora {

InvoiceVoiceState InvoiceVoiceState::copyWith(const Patch& patch) const {
  InvoiceVoiceState next = *this;
  if (patch.step) next.step = *patch.step;
  if (patch.userMessage) next.userMessage = patch.userMessage;
  if (patch.clearAssistantMessage) {
    next.assistantMessage.reset();
  } else if (patch.assistantMessage) {
    next.assistantMessage = patch.assistantMessage;
  }
  if (patch.selectedCustomer) next.selectedCustomer = patch.selectedCustomer;
  if (patch.clearCustomerCandidates) {
    next.customerCandidates.clear();
  } else if (patch.customerCandidates) {
    // An empty list still counts as given, because the optional holds a value, so it empties the
    // field just as the clear flag does.
    next.customerCandidates = *patch.customerCandidates;
  }
  if (patch.clearProductCandidates) {
    next.productCandidates.clear();
  } else if (patch.productCandidates) {
    next.productCandidates = *patch.productCandidates;
  }
  if (patch.clearPendingProductOperation) {
    next.pendingProductOperation.reset();
  } else if (patch.pendingProductOperation) {
    next.pendingProductOperation = patch.pendingProductOperation;
  }
  if (patch.clearPendingProductOperations) {
    next.pendingProductOperations.clear();
  } else if (patch.pendingProductOperations) {
    next.pendingProductOperations = *patch.pendingProductOperations;
  }
  // Tested for presence, not truth: a patch holding false switches processing off, while an absent
  // value leaves it as it was.
  if (patch.isProcessing) next.isProcessing = *patch.isProcessing;
  if (patch.clearError) {
    next.errorMessage.reset();
  } else if (patch.errorMessage) {
    next.errorMessage = patch.errorMessage;
  }
  if (patch.requestOpenConfirmation) next.requestOpenConfirmation = *patch.requestOpenConfirmation;
  return next;
}

InvoiceVoiceState InvoiceVoiceState::withMessage(InvoiceVoiceStep step, const QString& assistantMessage) {
  // Starting from the defaults drops the chosen customer, the candidates, the queued operations
  // and the error of the state before.
  InvoiceVoiceState state;
  state.step = step;
  state.assistantMessage = assistantMessage;
  return state;
}

std::optional<QString> InvoiceVoiceState::selectedCustomerName() const {
  if (!selectedCustomer) return std::nullopt;
  const QString name = selectedCustomer->name.trimmed();
  if (name.isEmpty()) return std::nullopt;
  return name;
}

QString InvoiceVoiceState::toString() const {
  const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
  // Lists appear as counts, the error as a flag, and the two conversation messages not at all. A
  // customer with a blank name prints its id but null for the name.
  return QStringLiteral("InvoiceVoiceState(step: ") + invoice_voice_step::toString(step) +
         QStringLiteral(", selectedCustomerId: ") + (selectedCustomer ? selectedCustomer->id : QStringLiteral("null")) +
         QStringLiteral(", selectedCustomerName: ") + selectedCustomerName().value_or(QStringLiteral("null")) +
         QStringLiteral(", customerCandidates: ") + QString::number(customerCandidates.size()) +
         QStringLiteral(", productCandidates: ") + QString::number(productCandidates.size()) +
         QStringLiteral(", hasPendingProductOperation: ") + flag(pendingProductOperation.has_value()) +
         QStringLiteral(", pendingProductOperations: ") + QString::number(pendingProductOperations.size()) +
         QStringLiteral(", isProcessing: ") + flag(isProcessing) + QStringLiteral(", hasError: ") + flag(hasError()) +
         QStringLiteral(", requestOpenConfirmation: ") + flag(requestOpenConfirmation) + QStringLiteral(")");
}

}  // namespace tallora
