#pragma once

#include "core/providers/state_notifier.h"
#include "features/billing/invoice/domain/usecases/invoice_use_cases.h"
#include "features/pos/presentation/state/pos_state.h"
#include "features/product/domain/entities/product.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tallora {

// Owns the sale of the point of sale: starts drafts, changes their lines,
// customer and payment fields, quotes them and creates their invoice.
//
// Every operation does nothing at all (no check, no change) while an invoice
// is being created, and after a creation whose answer never came (the
// invoice may exist) until a retry of it is answered: the draft is frozen.
// Invalid input raises an InvalidArgumentError with a Spanish message and
// changes nothing; so does a change that would leave a line whose value and
// taxes do not fit an invoice's amounts (posLineRefusal).
//
// The quote sequence orders the quotes: every draft change, new draft, quote
// and checkout moves it on, and an answer is applied only while the sequence
// still has the value its own request started with (and the draft is still
// the object it quoted).
//
// One invoice per sale: the sale carries an idempotency key that every
// creation request sends. A retry after a lost answer sends the same key
// with the same body (the server answers the invoice it may have made then);
// the key is renewed with every change of the draft, a fresh draft and once
// an invoice was created, so one key never goes out with two bodies. A
// checkout of a draft whose invoice is already in the state answers that
// invoice without asking the server again.
class PosNotifier final : public StateNotifier<PosState> {
 public:
  PosNotifier(std::shared_ptr<QuoteInvoiceUseCase> quoteUseCase, std::shared_ptr<CreateInvoiceUseCase> createUseCase,
              QObject* parent = nullptr);

  // The initial state: the default draft without emission point.
  static PosState build() { return PosState{}; }

  // A fresh sale for the emission point (trimmed; blank is refused).
  void initialize(const QString& ptoEmissionId);
  // A fresh sale on the current emission point.
  void newSale();

  // A catalogue product as a line (trimmed id, name and main code, the
  // product's base price), merged into its existing line.
  void addProduct(const Product& product, double quantity = 1);
  // Appends the line, or adds its quantity to the line of the same product.
  void addItem(const PosItem& item);
  void removeItem(const QString& productId);
  // 0 or less removes the line.
  void setItemQuantity(const QString& productId, double quantity);
  void setItemUnitPrice(const QString& productId, double unitPrice);
  void incrementItem(const QString& productId, double amount = 1);
  // Down to 0 or less removes the line.
  void decrementItem(const QString& productId, double amount = 1);
  void setCustomerId(const QString& customerId);

  void setEmissionPointId(const QString& ptoEmissionId);
  void setPaymentMethod(InvoicePaymentMethod paymentMethod);
  void setTerm(int term);
  void setTip(double tip);
  // Trimmed; blank becomes "N/A".
  void setObservation(const QString& observation);

  // The sale of a creation an earlier run of the app sent and never heard
  // back from, frozen as it was sent (outcome unknown): the next checkout
  // sends that very request again under `idempotencyKey`. Ignored while the
  // current sale is frozen.
  void restoreUnresolved(const PosDraft& draft, const QString& idempotencyKey);

  // The server's totals for the current draft, stored in the state; none when
  // the draft cannot be quoted, an invoice is being created, the answer was
  // overtaken or the request failed (its message goes into the state), and
  // without asking when the sale's amounts cannot fit an invoice (the reason
  // goes into the state).
  QCoro::Task<std::optional<InvoiceQuote>> quote();
  // Quotes the draft once more and, when it did not change meanwhile, creates
  // its invoice; after an unknown outcome it sends the unanswered request
  // again instead. Never raises: failures end in the state's message.
  QCoro::Task<std::optional<Invoice>> checkout();

  // A field of the sale shows text it refused, `reason` saying why and how to
  // go on: checkout waits (the state's heldEntry, the first field's reason)
  // until every such field lets go, by reading what will be billed, by
  // Escape putting the value back, or by going away. Taken while frozen too.
  void holdEntry(const QObject* field, const QString& reason);
  void releaseEntry(const QObject* field);

  quint64 quoteSequence() const { return quoteSequence_; }
  // What the next creation request of this sale sends as "Idempotency-Key".
  const QString& idempotencyKey() const { return idempotencyKey_; }

  // The message shown for a failed quote or creation.
  static QString _errorMessage(std::exception_ptr error);
  // The failure is the server's refusal, not a lost or unreadable answer.
  static bool _answeredByServer(std::exception_ptr error);

 private:
  bool _frozen() const { return state().isFrozen(); }
  void _invalidatePendingQuotes() { ++quoteSequence_; }
  // Moves the quote sequence on and publishes `next` without quote, invoice or error.
  void _updateDraft(PosDraft next);
  // A fresh state around a default draft for `ptoEmissionId`, with a new key.
  void _startFresh(std::optional<QString> ptoEmissionId);
  void _replaceItems(QList<PosItem> items) { _updateDraft(state().draft->copyWith({.items = std::move(items)})); }
  void _publishHeldEntry();

  std::shared_ptr<QuoteInvoiceUseCase> quoteUseCase_;
  std::shared_ptr<CreateInvoiceUseCase> createUseCase_;
  quint64 quoteSequence_ = 0;
  QString idempotencyKey_;
  // The creation whose answer was lost, sent again as it was.
  std::optional<InvoiceRequest> unansweredRequest_;
  // The fields holding refused text, in the order they refused it.
  QList<std::pair<const QObject*, QString>> heldEntries_;
};

}  // namespace tallora
