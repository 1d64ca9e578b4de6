/*
 * Renders a result as text, without its draft; a missing error reads "null".
 */
#include "features/customer/application/voice/customer_voice_flow_result.h"

namespace tallora {

QString CustomerVoiceFlowResult::toString() const {
  const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
  // One arg() call fills all places in a single pass, so a "%1" inside the prompt stays as it is.
  return QStringLiteral("CustomerVoiceFlowResult(step: %1, prompt: %2, hasError: %3, error: %4, hasSriLookup: %5, "
                        "shouldCreateCustomer: %6)")
      .arg(customer_creation_step::toString(step), prompt, flag(hasError), error.value_or(QStringLiteral("null")),
           flag(sriLookup.has_value()), flag(shouldCreateCustomer));
}

}  // namespace tallora
