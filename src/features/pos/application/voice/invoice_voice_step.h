#pragma once

#include <QString>

namespace tallora {

// The steps of the voice invoicing conversation, in the order it goes through them.
enum class InvoiceVoiceStep {
  idle,
  waitingCustomer,
  resolvingCustomer,
  waitingProducts,
  resolvingProduct,
  waitingConfirmation,
  processing,
  completed,
  error
};

namespace invoice_voice_step {
// The value's name ("waitingCustomer", …).
QString name(InvoiceVoiceStep step);
// "InvoiceVoiceStep." and the name, for diagnostics.
QString toString(InvoiceVoiceStep step);
// True while the sale is being issued or has been: nothing the cashier says applies.
bool blocksUserInput(InvoiceVoiceStep step);
}  // namespace invoice_voice_step

}  // namespace tallora
