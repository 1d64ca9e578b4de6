/*
 * Keeps picks in order as clicks toggle one id or extend a range.
 */
#include "features/billing/invoice/presentation/state/invoice_selection.h"

#include <algorithm>

namespace tallora {

void InvoiceSelection::select(const QString& id, bool shift, const QStringList& pageIds) {
  if (shift && anchor_) {
    const qsizetype from = pageIds.indexOf(*anchor_);
    const qsizetype to = pageIds.indexOf(id);
    if (from >= 0 && to >= 0) {
      // Walks in page order whichever way the range was clicked: on A, B, C, D with anchor D,
      // shift on B appends B, C, and D if unpicked.
      for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i) {
        if (!ids_.contains(pageIds[i])) ids_ << pageIds[i];
      }
      anchor_ = id;
      return;
    }
  }
  toggle(id);
}

void InvoiceSelection::toggle(const QString& id) {
  if (!ids_.removeOne(id)) ids_ << id;
  anchor_ = id;
}

void InvoiceSelection::clear() {
  ids_.clear();
  anchor_.reset();
}

}  // namespace tallora
