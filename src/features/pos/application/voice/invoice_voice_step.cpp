/*
 * Gives a step its text for diagnostics and tells from the step alone, with no other state,
 * whether user input is blocked.
 */
#include "features/pos/application/voice/invoice_voice_step.h"

namespace tallora::invoice_voice_step {

QString name(InvoiceVoiceStep step) {
  switch (step) {
    case InvoiceVoiceStep::idle: return QStringLiteral("idle");
    case InvoiceVoiceStep::waitingCustomer: return QStringLiteral("waitingCustomer");
    case InvoiceVoiceStep::resolvingCustomer: return QStringLiteral("resolvingCustomer");
    case InvoiceVoiceStep::waitingProducts: return QStringLiteral("waitingProducts");
    case InvoiceVoiceStep::resolvingProduct: return QStringLiteral("resolvingProduct");
    case InvoiceVoiceStep::waitingConfirmation: return QStringLiteral("waitingConfirmation");
    case InvoiceVoiceStep::processing: return QStringLiteral("processing");
    case InvoiceVoiceStep::completed: return QStringLiteral("completed");
    case InvoiceVoiceStep::error: return QStringLiteral("error");
  }
  // Reached only by a value that is no enumerator, which gives a null string. The switch has no
  // `default`, so a compiler that checks switches can report a step added without its name.
  return {};
}

QString toString(InvoiceVoiceStep step) { return QStringLiteral("InvoiceVoiceStep.") + name(step); }

bool blocksUserInput(InvoiceVoiceStep step) {
  return step == InvoiceVoiceStep::processing || step == InvoiceVoiceStep::completed;
}

}  // namespace tallora::invoice_voice_step
