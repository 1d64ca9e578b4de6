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
  // What the cashier is told once a sale left unresolved by an earlier run of
  // the app is settled (what was invoiced); gone with the next transition.
  std::optional<QString> notice;

  // The same state without its error.
  PosCheckoutState copyWith() const { return PosCheckoutState{isProcessing, invoice, std::nullopt, notice}; }
  bool hasError() const { return error && !error->trimmed().isEmpty(); }
  QString toString() const;
};

}  // namespace tallora
