#pragma once

#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"
#include "features/pos/domain/entities/pos_draft.h"
#include "features/pos/presentation/state/pos_checkout_state.h"

#include <QCoroTask>

#include <exception>
#include <optional>

namespace tallora {

// The cashier's checkout: checks the draft with messages written for the
// cashier, raises `isProcessing` (one checkout at a time), stops the pending
// automatic quote and has the sale notifier quote once more and create the
// invoice. Never raises: every failure ends as one message in `error`.
class PosCheckoutNotifier final : public StateNotifier<PosCheckoutState> {
 public:
  // Reads the sale, flow and automatic-quote providers through `ref`.
  explicit PosCheckoutNotifier(Ref ref, QObject* parent = nullptr);

  static PosCheckoutState build() { return PosCheckoutState{}; }

  QCoro::Task<std::optional<Invoice>> checkout();
  void clearError();
  // Back to idle, unless a checkout runs.
  void reset();
  // Unless a checkout runs or the last one's outcome is unknown: cancels the
  // automatic quote, goes idle and starts a new sale in the flow (same
  // establishment and emission point).
  void newSale();

  // The first problem of the draft for the cashier, or none.
  static std::optional<QString> _validateDraft(const PosDraft& draft);
  static QString _errorMessage(std::exception_ptr error);

 private:
  Ref ref_;
};

}  // namespace tallora
