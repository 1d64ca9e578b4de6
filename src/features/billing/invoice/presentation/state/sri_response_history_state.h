/*
 * Carries one snapshot of a list of answers with its loading, live and error flags; copyWith
 * builds the next snapshot and leaves the current one unchanged.
 */
#pragma once

#include "features/billing/invoice/domain/entities/invoice_summary.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// The tax authority's answers about one invoice, newest first.
struct SriResponseHistoryState {
  QList<SriResponseHistoryItem> items;
  bool loading = true;
  bool live = false;
  std::optional<QString> error;

  struct Patch {
    std::optional<QList<SriResponseHistoryItem>> items;
    std::optional<bool> loading;
    std::optional<bool> live;
    std::optional<QString> error;
    // An empty error in a patch means "keep it", so dropping the old error takes this flag.
    bool clearError = false;
  };

  SriResponseHistoryState copyWith(const Patch& patch) const {
    SriResponseHistoryState next = *this;
    if (patch.items) next.items = *patch.items;
    if (patch.loading) next.loading = *patch.loading;
    if (patch.live) next.live = *patch.live;
    if (patch.clearError) next.error.reset();
    // Runs after the clear, so a patch with both keeps its new error.
    if (patch.error) next.error = patch.error;
    return next;
  }
};

}  // namespace tallora
