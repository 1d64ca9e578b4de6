#include "features/pos/application/voice/invoice_voice_parser.h"

namespace tallora {

InvoiceVoiceIntent InvoiceVoiceParser::parse(InvoiceVoiceStep, const QString& utterance) const {
  return InvoiceVoiceIntent::unknown(utterance.trimmed());
}

InvoiceVoiceIntent InvoiceVoiceParser::parseNatural(bool, const QString& utterance) const {
  return InvoiceVoiceIntent::unknown(utterance);
}

}  // namespace tallora
