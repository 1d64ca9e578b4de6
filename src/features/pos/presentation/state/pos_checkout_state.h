#pragma once

#include "features/billing/invoice/domain/entities/invoice.h"

#include <QString>

#include <optional>

namespace tallora {

// The cashier's side of checking out: whether a checkout runs, the invoice of
// the last one that succeeded and the message of the last one that failed.
struct PosCheckoutState {
  bool isProcessing = false;
  std::optional<Invoice> invoice;
  std::optional<QString> error;

  // The same state without its error.
  PosCheckoutState copyWith() const { return PosCheckoutState{isProcessing, invoice, std::nullopt}; }
  bool hasError() const { return error && !error->trimmed().isEmpty(); }
  QString toString() const;
};

}  // namespace tallora
