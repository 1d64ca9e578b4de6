/*
 * Turns the typed term and tip into numbers, or into one message per field. Each field is judged
 * on its own, so both errors can be set at once. A refused field keeps its 0, so isValid() has to
 * be asked before the numbers are used.
 */
#include "features/pos/application/pos_payment_details_input.h"

#include "features/pos/application/pos_number_input.h"

namespace tallora {

PosPaymentDetailsInput PosPaymentDetailsInput::read(const QString& termText, const QString& tipText,
                                                    const QString& observation) {
  PosPaymentDetailsInput input;
  input.observation = observation;

  const QString term = termText.trimmed();
  if (!term.isEmpty()) {
    if (const auto days = parsePosTerm(term)) {
      input.term = *days;
    } else {
      // This second reading only picks the message: a number below 0 gets the negative one, other
      // text the invalid one.
      const auto number = parsePosDecimal(term);
      input.termError = number && *number < 0 ? kNegativeTerm : kInvalidTerm;
    }
  }

  const QString tip = tipText.trimmed();
  if (!tip.isEmpty()) {
    DecimalLimits limits = DecimalLimits::amount();
    // Lets "-5" through the reader so that the check for negatives below can answer with its own
    // message.
    limits.allowNegative = true;
    const DecimalReading amount = readDecimal(tip, limits);
    if (amount.status == DecimalReading::Status::invalid) {
      input.tipError = kInvalidTip;
    } else if (!amount.ok()) {
      // A number the field cannot take as typed says why ("10%", "0,005").
      input.tipError = amount.message();
    } else if (amount.value < 0) {
      input.tipError = kNegativeTip;
    } else {
      input.tip = amount.value == 0 ? 0.0 : amount.value;  // no "-0"
    }
  }
  return input;
}

}  // namespace tallora
