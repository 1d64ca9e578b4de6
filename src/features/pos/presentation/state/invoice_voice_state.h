#pragma once

#include "features/customer/domain/entities/customer.h"
#include "features/pos/application/voice/invoice_voice_pending_product_operation.h"
#include "features/pos/application/voice/invoice_voice_step.h"
#include "features/product/domain/entities/product.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// Where the spoken conversation about the sale stands: the step, the last
// utterance and answer, the customer chosen by voice, a pending choice among
// customers or products, and the queue of product operations.
struct InvoiceVoiceState {
  InvoiceVoiceStep step = InvoiceVoiceStep::idle;
  // The last utterance `submit` handled.
  std::optional<QString> userMessage;
  // The assistant's last question or answer (spoken by the sheet, shown by
  // the narrow point of sale).
  std::optional<QString> assistantMessage;
  std::optional<Customer> selectedCustomer;
  QList<Customer> customerCandidates;
  QList<Product> productCandidates;
  // The product operation being carried out, and those waiting behind it in spoken order.
  std::optional<InvoiceVoicePendingProductOperation> pendingProductOperation;
  QList<InvoiceVoicePendingProductOperation> pendingProductOperations;
  // A lookup, or the change after a chosen candidate, runs: utterances are dropped.
  bool isProcessing = false;
  std::optional<QString> errorMessage;
  // A spoken checkout asks the screen to open the sale confirmation.
  bool requestOpenConfirmation = false;

  // A clear flag wins over a value given for the same field; fields neither
  // given nor cleared keep their value. `userMessage` and `selectedCustomer`
  // go only with a whole new state.
  struct Patch {
    std::optional<InvoiceVoiceStep> step;
    std::optional<QString> userMessage;
    std::optional<QString> assistantMessage;
    std::optional<Customer> selectedCustomer;
    std::optional<QList<Customer>> customerCandidates;
    std::optional<QList<Product>> productCandidates;
    std::optional<InvoiceVoicePendingProductOperation> pendingProductOperation;
    std::optional<QList<InvoiceVoicePendingProductOperation>> pendingProductOperations;
    std::optional<bool> isProcessing;
    std::optional<QString> errorMessage;
    std::optional<bool> requestOpenConfirmation;
    bool clearAssistantMessage = false;
    bool clearCustomerCandidates = false;
    bool clearProductCandidates = false;
    bool clearPendingProductOperation = false;
    bool clearPendingProductOperations = false;
    bool clearError = false;
  };
  InvoiceVoiceState copyWith(const Patch& patch) const;

  // Whole states written instead of a copy of the current one.
  static InvoiceVoiceState initial() { return {}; }
  static InvoiceVoiceState withMessage(InvoiceVoiceStep step, const QString& assistantMessage);

  bool hasCustomerCandidates() const { return !customerCandidates.isEmpty(); }
  bool hasProductCandidates() const { return !productCandidates.isEmpty(); }
  bool hasError() const { return errorMessage && !errorMessage->trimmed().isEmpty(); }
  // The selected customer's trimmed name; none without a customer or for a blank name.
  std::optional<QString> selectedCustomerName() const;

  // Diagnostics only: it names the selected customer, so log lines never carry it.
  QString toString() const;
};

}  // namespace tallora
