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
      const auto number = parsePosDecimal(term);
      input.termError = number && *number < 0 ? kNegativeTerm : kInvalidTerm;
    }
  }

  const QString tip = tipText.trimmed();
  if (!tip.isEmpty()) {
    const auto amount = parsePosDecimal(tip);
    if (!amount) {
      input.tipError = kInvalidTip;
    } else if (*amount < 0) {
      input.tipError = kNegativeTip;
    } else {
      input.tip = *amount == 0 ? 0.0 : *amount;  // no "-0"
    }
  }
  return input;
}

}  // namespace tallora
