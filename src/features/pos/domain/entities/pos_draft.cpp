/*
 * Judges whether a draft is complete and makes changed copies of it. canQuote builds on
 * hasValidItems and the header's checks, copyWith takes a Patch in which an unset member means no
 * change, and the draft it is called on is never altered.
 */
#include "features/pos/domain/entities/pos_draft.h"

#include "features/billing/invoice/domain/entities/invoice_request.h"

#include <algorithm>
#include <cmath>

namespace tallora {

bool PosDraft::hasValidItems() const {
  // all_of is true for an empty list, so emptiness is tested on its own.
  return !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const PosItem& item) { return item.isValid(); });
}

bool PosDraft::canQuote() const {
  // An infinite tip passes tip >= 0; isfinite is what stops it.
  return hasEmissionPoint() && hasCustomer() && hasValidItems() && term >= 0 && std::isfinite(tip) && tip >= 0 &&
         !observation.trimmed().isEmpty();
}

std::optional<PosItem> PosDraft::itemByProductId(const QString& productId) const {
  // Only the wanted id is trimmed: " A1 " finds a line with "A1", but no id finds a line kept as
  // "A1 ".
  const QString wanted = productId.trimmed();
  if (wanted.isEmpty()) return std::nullopt;
  for (const PosItem& item : items) {
    if (item.productId == wanted) return item;
  }
  return std::nullopt;
}

PosDraft PosDraft::copyWith(const Patch& patch) const {
  PosDraft copy = *this;
  copy.paysheetId.reset();
  copy.saleChannel = InvoiceSaleChannel::pos;
  if (patch.ptoEmissionId) copy.ptoEmissionId = patch.ptoEmissionId;
  if (patch.customerId) copy.customerId = patch.customerId;
  if (patch.paymentMethod) copy.paymentMethod = *patch.paymentMethod;
  if (patch.term) copy.term = *patch.term;
  // Presence counts, not value: a patch with tip 0 sets the tip back to 0.
  if (patch.tip) copy.tip = *patch.tip;
  if (patch.observation) copy.observation = *patch.observation;
  if (patch.items) copy.items = *patch.items;
  return copy;
}

QString PosDraft::toString() const {
  const auto text = [](const std::optional<QString>& value) { return value ? *value : QStringLiteral("null"); };
  return QStringLiteral("PosDraft(paysheetId: ") + text(paysheetId) + QStringLiteral(", ptoEmissionId: ") +
         text(ptoEmissionId) + QStringLiteral(", customerId: ") + text(customerId) +
         QStringLiteral(", saleChannel: ") + saleChannel.apiValue() + QStringLiteral(", paymentMethod: ") +
         QStringLiteral("InvoicePaymentMethod.") + paymentMethod.name() + QStringLiteral(", term: ") +
         QString::number(term) + QStringLiteral(", tip: ") + numberText(tip) + QStringLiteral(", items: ") +
         QString::number(items.size()) + u')';
}

}  // namespace tallora
