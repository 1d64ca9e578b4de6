/*
 * Renders the checkout state as one line of text, with the invoice only as present or absent and a
 * missing error as null.
 */
#include "features/pos/presentation/state/pos_checkout_state.h"

namespace tallora {

QString PosCheckoutState::toString() const {
  const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
  return QStringLiteral("PosCheckoutState(isProcessing: ") + flag(isProcessing) + QStringLiteral(", hasInvoice: ") +
         flag(invoice.has_value()) + QStringLiteral(", error: ") + error.value_or(QStringLiteral("null")) + u')';
}

}  // namespace tallora
