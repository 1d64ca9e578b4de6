/*
 * Holds what the invoice list shows as a plain value. A change is described by a Patch and applied
 * with copyWith, which returns a new state and leaves the old one untouched.
 */
#pragma once

#include "features/billing/invoice/domain/entities/invoice_summary.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// The invoice list of the signed-in company: one page of one search.
struct InvoiceListState {
  QList<InvoiceSummary> items;
  QString query;
  int page = 0;
  int totalPages = 0;
  int totalElements = 0;
  bool loading = false;
  bool live = false;  // the live feed is connected
  std::optional<QString> error;

  // An unset field means "keep the current value". Since an unset error also means keep, removing
  // one needs the separate clearError flag.
  struct Patch {
    std::optional<QList<InvoiceSummary>> items;
    std::optional<QString> query;
    std::optional<int> page;
    std::optional<int> totalPages;
    std::optional<int> totalElements;
    std::optional<bool> loading;
    std::optional<bool> live;
    std::optional<QString> error;
    bool clearError = false;
  };

  InvoiceListState copyWith(const Patch& patch) const {
    InvoiceListState next = *this;
    if (patch.items) next.items = *patch.items;
    if (patch.query) next.query = *patch.query;
    if (patch.page) next.page = *patch.page;
    if (patch.totalPages) next.totalPages = *patch.totalPages;
    if (patch.totalElements) next.totalElements = *patch.totalElements;
    if (patch.loading) next.loading = *patch.loading;
    if (patch.live) next.live = *patch.live;
    if (patch.clearError) next.error.reset();
    // Runs after the clearing, so a patch carrying both clearError and an error ends with the new
    // error.
    if (patch.error) next.error = patch.error;
    return next;
  }
};

}  // namespace tallora
