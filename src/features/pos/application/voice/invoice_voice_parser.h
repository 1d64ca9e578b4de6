#pragma once

#include "features/pos/application/voice/invoice_voice_intent.h"
#include "features/pos/application/voice/invoice_voice_step.h"

#include <QString>

namespace tallora {

// Reads one spoken or typed Spanish utterance of the cashier as an intent.
// Stateless and never fails: what it cannot read is an intent of type unknown.
class InvoiceVoiceParser {
 public:
  // The step grammar: what the conversation just asked (the step) decides how
  // bare words are read. The intent's raw text is the trimmed utterance.
  InvoiceVoiceIntent parse(InvoiceVoiceStep step, const QString& utterance) const;
  // The short commands of push-to-talk, mostly about the line on screen
  // ("@current"); the rest goes to the step grammar.
  InvoiceVoiceIntent parseNatural(bool isCustomerStep, const QString& utterance) const;
};

}  // namespace tallora
