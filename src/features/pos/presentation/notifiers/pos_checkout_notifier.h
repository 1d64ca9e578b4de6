#pragma once

#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"
#include "features/pos/data/pos_unresolved_sale_store.h"
#include "features/pos/domain/entities/pos_draft.h"
#include "features/pos/presentation/state/pos_checkout_state.h"

#include <QCoroTask>

#include <exception>
#include <optional>

namespace tallora {

// The cashier's checkout: does nothing while a field of the sale holds text
// it refused (the sale's heldEntry says why), checks the draft with messages
// written for the cashier, raises `isProcessing` (one checkout at a time),
// stops the pending automatic quote and has the sale notifier quote once
// more and create the invoice. Never raises: every failure ends as one
// message in `error`.
class PosCheckoutNotifier final : public StateNotifier<PosCheckoutState> {
 public:
  // Reads the sale, flow and automatic-quote providers through `ref`.
  explicit PosCheckoutNotifier(Ref ref, QObject* parent = nullptr);

  static PosCheckoutState build() { return PosCheckoutState{}; }

  // Every creation is kept on the device before it goes out (the customer's
  // record with the session's secrets) and forgotten once answered, so one whose answer never came (or whose
  // app ended first) is still known at the next start.
  QCoro::Task<std::optional<Invoice>> checkout();
  // The signed-in company's creation left unanswered by an earlier run of the
  // app: its sale comes back into the sale notifier, frozen as it was sent,
  // with its customer (read again from the server when the secrets that kept
  // the record did not outlive the app; none when that fails too).
  // None when there is none or the current sale is already frozen.
  QCoro::Task<std::optional<PosUnresolvedSale>> restoreUnresolved();
  // Sends the restored creation again under its key and says what came of
  // it in `notice` (what was invoiced), or keeps it unresolved.
  QCoro::Task<> resolveUnresolved();
  void clearError();
  // Back to idle, unless a checkout runs.
  void reset();
  // Unless a checkout runs or the last one's outcome is unknown: cancels the
  // automatic quote, goes idle and starts a new sale in the flow (same
  // establishment and emission point).
  void newSale();

  // The first problem of the draft for the cashier, or none.
  static std::optional<QString> _validateDraft(const PosDraft& draft);
  // The sale's customer as the customer form checks it: a record a server
  // kept though its identification cannot be of its type (a letter in a
  // cédula) is refused here rather than invoiced unnoticed. Only when
  // `customer` is the draft's.
  static std::optional<QString> _validateCustomer(const PosDraft& draft, const std::optional<Customer>& customer);
  static QString _errorMessage(std::exception_ptr error);
  // What the cashier reads once a sale left by an earlier run was invoiced.
  static QString _resolvedNotice(const Invoice& invoice);

 private:
  // The signed-in company, from the session's token; empty without one.
  static QCoro::Task<QString> _tenantId(Ref ref);
  std::shared_ptr<PosUnresolvedSaleStore> _store() const;

  Ref ref_;
};

}  // namespace tallora
