/*
 * Holds one sale as an immutable draft inside a published state, edits it by replacing the draft
 * whole, and takes it through a quote to an invoice. The edits check their input, return quietly
 * when the sale is frozen, and go through `_updateDraft`, which drops the old quote and invoice
 * and brings a new idempotency key. `quote` and `checkout` await the server and then compare draft
 * pointers, so a quote for a replaced draft is not published. An invoice request that got no
 * answer is kept with its key, and the next `checkout` sends that same request again.
 */
#include "features/pos/presentation/notifiers/pos_notifier.h"

#include "core/errors/app_errors.h"
#include "core/errors/invalid_argument_error.h"
#include "core/network/api_exception.h"
#include "core/network/user_message.h"
#include "features/pos/application/pos_invoice_mapper.h"
#include "features/pos/application/pos_number_input.h"
#include "features/pos/application/pos_sale_limits.h"
#include "features/pos/data/pos_invoice_error.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

const QString kPosFallbackError = QStringLiteral("Ocurrió un error durante el proceso de facturación.");
const QString kSaleChanged = QStringLiteral("La venta cambió durante la validación final.");
const QString kOutcomeUnknown = QStringLiteral("La factura pudo haberse creado. Reintenta para confirmarla.");

// A random UUID in its 36-character form, hyphens kept.
QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The finite test is needed besides the sign test: `NaN <= 0` is false and positive infinity is
// above zero, so both would pass the second check.
void requireQuantity(double quantity, const QString& name) {
  if (!std::isfinite(quantity)) {
    throw InvalidArgumentError(name, quantity, QStringLiteral("La cantidad no es válida."));
  }
  if (quantity <= 0) throw InvalidArgumentError(name, quantity, QStringLiteral("La cantidad debe ser mayor que cero."));
}

// A line whose value and taxes would not fit an invoice is refused like any other invalid line.
void requireFits(const PosItem& line) {
  if (const std::optional<QString> refused = posLineRefusal(line)) {
    throw InvalidArgumentError(QStringLiteral("item"), line.toString(), *refused);
  }
}

}  // namespace

PosNotifier::PosNotifier(std::shared_ptr<QuoteInvoiceUseCase> quoteUseCase,
                         std::shared_ptr<CreateInvoiceUseCase> createUseCase, QObject* parent)
    : StateNotifier<PosState>(build(), parent),
      quoteUseCase_(std::move(quoteUseCase)),
      createUseCase_(std::move(createUseCase)),
      idempotencyKey_(newKey()) {}

QString PosNotifier::_errorMessage(std::exception_ptr error) { return posInvoiceError(error, kPosFallbackError); }

// Each call allocates a new PosDraft, even for equal content. `quote` and `checkout` compare draft
// pointers, so the new address alone marks an answer in flight as stale. Callers should return
// early on an unchanged value, as the setters below do: coming here would throw away a valid
// quote, the invoice and the key.
void PosNotifier::_updateDraft(PosDraft next) {
  _invalidatePendingQuotes();
  // Nothing was invoiced under the current key (an unknown outcome freezes
  // the draft): a changed sale is another request, under a key of its own.
  idempotencyKey_ = newKey();
  setState(state().copyWith({.draft = std::make_shared<const PosDraft>(std::move(next)),
                             .isQuoting = false,
                             .clearQuote = true,
                             .clearInvoice = true,
                             .clearError = true}));
}

// Starts from a default PosState instead of `copyWith`, so nothing of the previous sale carries
// over except what is set here.
void PosNotifier::_startFresh(std::optional<QString> ptoEmissionId) {
  PosDraft draft;
  draft.ptoEmissionId = std::move(ptoEmissionId);
  idempotencyKey_ = newKey();
  PosState fresh;
  fresh.draft = std::make_shared<const PosDraft>(std::move(draft));
  // `heldEntries_` is not touched by a new sale, so the published reason has to survive too;
  // otherwise state and list would disagree until the next hold or release.
  fresh.heldEntry = state().heldEntry;
  setState(std::move(fresh));
}

// The id is checked before anything is replaced, so a blank one raises and leaves the current sale
// intact. On a frozen sale the call returns without looking at the id.
void PosNotifier::initialize(const QString& ptoEmissionId) {
  if (_frozen()) return;
  const QString id = ptoEmissionId.trimmed();
  if (id.isEmpty()) {
    throw InvalidArgumentError(QStringLiteral("ptoEmissionId"), ptoEmissionId,
                               QStringLiteral("El punto de emisión no puede estar vacío."));
  }
  _startFresh(id);
  _invalidatePendingQuotes();
}

void PosNotifier::newSale() {
  if (_frozen()) return;
  _invalidatePendingQuotes();
  _startFresh(state().draft->ptoEmissionId);
}

// Puts back a sale whose invoice request went unanswered. `checkout` retries only when both
// `isOutcomeUnknown` and `unansweredRequest_` are set, so both are filled here. The key must be
// the one the request first went out under: with another, the server could not recognise the retry
// and might invoice the sale twice.
void PosNotifier::restoreUnresolved(const PosDraft& draft, const QString& idempotencyKey) {
  if (_frozen()) return;
  _invalidatePendingQuotes();
  auto restored = std::make_shared<const PosDraft>(draft);
  unansweredRequest_ = PosInvoiceMapper::toInvoiceRequest(*restored);
  idempotencyKey_ = idempotencyKey;
  PosState state;
  state.draft = std::move(restored);
  state.isOutcomeUnknown = true;
  state.errorMessage = kOutcomeUnknown;
  // The local `state` hides the method of the same name, hence `this->`.
  state.heldEntry = this->state().heldEntry;
  setState(std::move(state));
}

// Entries are kept by field address, in the order the fields were first held. Holding a field
// again swaps its reason in place, without a second connection to `destroyed`.
void PosNotifier::holdEntry(const QObject* field, const QString& reason) {
  const auto held = std::find_if(heldEntries_.begin(), heldEntries_.end(),
                                 [field](const auto& entry) { return entry.first == field; });
  if (held != heldEntries_.end()) {
    held->second = reason;
  } else {
    heldEntries_.append({field, reason});
    // A field that goes away holding its text no longer shows it.
    connect(field, &QObject::destroyed, this, [this, field] { releaseEntry(field); });
  }
  _publishHeldEntry();
}

void PosNotifier::releaseEntry(const QObject* field) {
  if (heldEntries_.removeIf([field](const auto& entry) { return entry.first == field; }) == 0) return;
  // Without this, each hold and release of the same field would leave one more `destroyed`
  // connection behind.
  disconnect(field, &QObject::destroyed, this, nullptr);
  _publishHeldEntry();
}

// The entry held longest is the one published. With A held and then B, A's reason shows; releasing
// B changes nothing, while releasing A brings up B's reason.
void PosNotifier::_publishHeldEntry() {
  const std::optional<QString> reason =
      heldEntries_.isEmpty() ? std::nullopt : std::optional<QString>(heldEntries_.first().second);
  if (reason == state().heldEntry) return;
  // The current error is handed on explicitly, so a change of held entry carries it along. A
  // missing reason raises `clearHeldEntry`, which asks for removal.
  setState(state().copyWith({.errorMessage = state().errorMessage, .heldEntry = reason, .clearHeldEntry = !reason}));
}

// Turns a catalogue product into a line and leaves merging and the amount limits to `addItem`. Id,
// name and code are trimmed, a blank code becomes no code, and absent ICE or IRBPNR fees count as
// 0.
void PosNotifier::addProduct(const Product& product, double quantity) {
  if (_frozen()) return;
  requireQuantity(quantity, QStringLiteral("quantity"));
  const QString id = product.id.trimmed();
  if (id.isEmpty()) {
    throw InvalidArgumentError(QStringLiteral("product.id"), product.id,
                               QStringLiteral("El producto debe tener un identificador válido."));
  }
  const QString name = product.name.trimmed();
  if (name.isEmpty()) {
    throw InvalidArgumentError(QStringLiteral("product.name"), product.name,
                               QStringLiteral("El producto debe tener un nombre válido."));
  }
  const QString code = product.codeMain.trimmed();
  addItem(PosItem{id, name, code.isEmpty() ? std::nullopt : std::optional<QString>(code), std::nullopt, quantity,
                  product.basePrice,
                  {product.taxIvaFee, product.taxIceFee.value_or(0), product.taxIrbpnrFee.value_or(0)}});
}

// A product already in the sale gets a larger quantity, not a second line, and the existing line
// keeps its own price, name and taxes. Adding 1 at 6.00 to a line of 2 at 5.00 leaves one line of
// 3 at 5.00. The limits are checked on the resulting line, before the draft changes.
void PosNotifier::addItem(const PosItem& item) {
  if (_frozen()) return;
  if (!item.isValid()) {
    throw InvalidArgumentError(QStringLiteral("item"), item.toString(),
                               QStringLiteral("El producto agregado al POS no es válido."));
  }
  // One copy of the sale's lines, made to size: a long sale copies a thousand of them per scan.
  const QList<PosItem>& current = state().draft->items;
  const auto same = std::find_if(current.cbegin(), current.cend(),
                                 [&item](const PosItem& line) { return line.productId == item.productId; });
  QList<PosItem> items;
  if (same == current.cend()) {
    requireFits(item);
    items.reserve(current.size() + 1);
    items.append(current);
    items.append(item);
  } else {
    // Two finite quantities can still add up to infinity, which the checks on each one alone would
    // miss.
    const double sum = posQuantitySum(same->quantity, item.quantity);
    if (!std::isfinite(sum)) {
      throw InvalidArgumentError(QStringLiteral("item"), item.toString(), QStringLiteral("La cantidad no es válida."));
    }
    requireFits(same->copyWith(sum));
    // `same` points into the draft's own list, so its position is taken as an index that also fits
    // the copy.
    const qsizetype at = same - current.cbegin();
    items = current;
    items[at].quantity = sum;
  }
  _replaceItems(std::move(items));
}

void PosNotifier::removeItem(const QString& productId) {
  if (_frozen()) return;
  const QString id = productId.trimmed();
  // A product that is not in the sale leaves the draft, and with it the quote and key, as they
  // are.
  if (id.isEmpty() || !state().draft->containsProduct(id)) return;
  QList<PosItem> items = state().draft->items;
  items.removeIf([&id](const PosItem& line) { return line.productId == id; });
  _replaceItems(std::move(items));
}

// Zero or less removes the line, and an id that is not in the sale does nothing. NaN and infinity
// raise before that comparison, so they neither remove a line nor reach one.
void PosNotifier::setItemQuantity(const QString& productId, double quantity) {
  if (_frozen()) return;
  const QString id = productId.trimmed();
  if (id.isEmpty()) return;
  if (!std::isfinite(quantity)) {
    throw InvalidArgumentError(QStringLiteral("quantity"), quantity, QStringLiteral("La cantidad no es válida."));
  }
  if (quantity <= 0) {
    removeItem(id);
    return;
  }
  // The list is copied on write: the loop's mutable access detaches this copy, and the published
  // draft stays unchanged.
  QList<PosItem> items = state().draft->items;
  for (PosItem& line : items) {
    if (line.productId != id) continue;
    if (line.quantity == quantity) return;
    requireFits(line.copyWith(quantity));
    line.quantity = quantity;
    _replaceItems(std::move(items));
    // The loop must end here, because the list it walks has just been moved away.
    return;
  }
}

// Zero is an accepted price; negative and non-finite ones raise, even when the product is not in
// the sale.
void PosNotifier::setItemUnitPrice(const QString& productId, double unitPrice) {
  if (_frozen()) return;
  if (!std::isfinite(unitPrice)) {
    throw InvalidArgumentError(QStringLiteral("unitPrice"), unitPrice,
                               QStringLiteral("El precio unitario no es válido."));
  }
  if (unitPrice < 0) {
    throw InvalidArgumentError(QStringLiteral("unitPrice"), unitPrice,
                               QStringLiteral("El precio unitario no puede ser negativo."));
  }
  const QString id = productId.trimmed();
  if (id.isEmpty()) return;
  QList<PosItem> items = state().draft->items;
  for (PosItem& line : items) {
    if (line.productId != id) continue;
    if (line.unitPrice == unitPrice) return;
    requireFits(line.copyWith(std::nullopt, unitPrice));
    line.unitPrice = unitPrice;
    _replaceItems(std::move(items));
    return;
  }
}

// An amount that is not finite or not positive is ignored instead of raised. A sum that overflows
// still raises, in `setItemQuantity`.
void PosNotifier::incrementItem(const QString& productId, double amount) {
  if (_frozen() || !std::isfinite(amount) || amount <= 0) return;
  const auto line = state().draft->itemByProductId(productId);
  if (!line) return;
  setItemQuantity(line->productId, posQuantitySum(line->quantity, amount));
}

void PosNotifier::decrementItem(const QString& productId, double amount) {
  if (_frozen() || !std::isfinite(amount) || amount <= 0) return;
  const auto line = state().draft->itemByProductId(productId);
  if (!line) return;
  // Taking 1 from 3 leaves 2; taking 2 from 1 gives -1, which removes the line.
  const double next = posQuantitySum(line->quantity, -amount);
  if (next <= 0) {
    removeItem(line->productId);
  } else {
    setItemQuantity(line->productId, next);
  }
}

void PosNotifier::setCustomerId(const QString& customerId) {
  if (_frozen()) return;
  const QString id = customerId.trimmed();
  if (id.isEmpty()) {
    throw InvalidArgumentError(QStringLiteral("customerId"), customerId,
                               QStringLiteral("El cliente no puede estar vacío."));
  }
  if (state().draft->customerId == id) return;
  _updateDraft(state().draft->copyWith({.customerId = id}));
}

void PosNotifier::setEmissionPointId(const QString& ptoEmissionId) {
  if (_frozen()) return;
  const QString id = ptoEmissionId.trimmed();
  if (id.isEmpty()) {
    throw InvalidArgumentError(QStringLiteral("ptoEmissionId"), ptoEmissionId,
                               QStringLiteral("El punto de emisión no puede estar vacío."));
  }
  if (state().draft->ptoEmissionId == id) return;
  _updateDraft(state().draft->copyWith({.ptoEmissionId = id}));
}

void PosNotifier::setPaymentMethod(InvoicePaymentMethod paymentMethod) {
  if (_frozen() || state().draft->paymentMethod == paymentMethod) return;
  _updateDraft(state().draft->copyWith({.paymentMethod = paymentMethod}));
}

void PosNotifier::setTerm(int term) {
  if (_frozen()) return;
  if (term < 0) throw InvalidArgumentError(QStringLiteral("term"), term, QStringLiteral("El plazo no puede ser negativo."));
  if (state().draft->term == term) return;
  _updateDraft(state().draft->copyWith({.term = term}));
}

void PosNotifier::setTip(double tip) {
  if (_frozen()) return;
  if (!std::isfinite(tip)) throw InvalidArgumentError(QStringLiteral("tip"), tip, QStringLiteral("La propina no es válida."));
  if (tip < 0) throw InvalidArgumentError(QStringLiteral("tip"), tip, QStringLiteral("La propina no puede ser negativa."));
  if (state().draft->tip == tip) return;
  _updateDraft(state().draft->copyWith({.tip = tip}));
}

void PosNotifier::setObservation(const QString& observation) {
  if (_frozen()) return;
  QString text = observation.trimmed();
  // The default is put in before the comparison, so blanking an observation that is already the
  // default keeps the quote and key.
  if (text.isEmpty()) text = PosDraft::kDefaultObservation;
  if (state().draft->observation == text) return;
  _updateDraft(state().draft->copyWith({.observation = text}));
}

QCoro::Task<std::optional<InvoiceQuote>> PosNotifier::quote() {
  if (!state().draft->canQuote() || state().isFrozen()) co_return std::nullopt;
  // A sale no invoice can carry is not worth the server's question.
  if (const std::optional<QString> refused = posSaleAmountRefusal(*state().draft)) {
    _invalidatePendingQuotes();
    // Published only when something differs, so repeated calls on the same refused sale do not
    // notify listeners again.
    if (state().errorMessage != refused || state().isQuoting) {
      setState(state().copyWith({.isQuoting = false, .errorMessage = refused}));
    }
    co_return std::nullopt;
  }
  // The latest ticket wins. If one call takes ticket 5 and the next takes 6, a late answer or
  // failure for 5 no longer matches `quoteSequence_` and is dropped.
  const quint64 ticket = ++quoteSequence_;
  // Holding the draft also keeps its address from being reused, so the pointer comparison after
  // the await can be relied on.
  const std::shared_ptr<const PosDraft> draft = state().draft;
  InvoiceRequest request = PosInvoiceMapper::toInvoiceRequest(*draft);
  setState(state().copyWith({.isQuoting = true}));

  // The notifier may be destroyed during the await. `self` then turns null, and the local
  // `useCase` keeps the running call's object alive without the member.
  const QPointer<PosNotifier> self(this);
  const std::shared_ptr<QuoteInvoiceUseCase> useCase = quoteUseCase_;
  std::optional<InvoiceQuote> answer;
  std::exception_ptr failure;
  try {
    answer = co_await useCase->call(std::move(request));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->isDisposed()) co_return std::nullopt;
  if (failure) {
    if (self->quoteSequence_ == ticket) {
      self->setState(self->state().copyWith({.isQuoting = false, .errorMessage = _errorMessage(failure)}));
    }
    co_return std::nullopt;
  }
  if (self->quoteSequence_ != ticket || self->state().draft != draft) co_return std::nullopt;
  self->setState(self->state().copyWith({.quote = answer, .isQuoting = false}));
  co_return answer;
}

// Quotes the draft afresh, then creates the invoice from the same request. It does not turn away a
// sale with an unknown outcome, since calling it again is how that outcome gets settled.
QCoro::Task<std::optional<Invoice>> PosNotifier::checkout() {
  if (state().isCreatingInvoice) co_return std::nullopt;
  if (!state().draft->canQuote()) co_return std::nullopt;
  // This very draft was invoiced already: the same invoice, nothing sent.
  if (state().invoice) {
    const Invoice existing = *state().invoice;
    co_return existing;
  }
  _invalidatePendingQuotes();
  const std::shared_ptr<const PosDraft> draft = state().draft;
  // After a lost answer the very request goes out again under its key: the
  // server answers the invoice it made then, or makes it now.
  const bool retry = state().isOutcomeUnknown && unansweredRequest_;
  const InvoiceRequest request = retry ? *unansweredRequest_ : PosInvoiceMapper::toInvoiceRequest(*draft);
  const QString key = idempotencyKey_;
  // Set before the first await, so a second call made while this one is suspended stops at the
  // check on top. A retry skips the quote and so does not show as quoting.
  setState(state().copyWith({.isQuoting = !retry, .isCreatingInvoice = true, .clearInvoice = true}));

  const QPointer<PosNotifier> self(this);
  const std::shared_ptr<QuoteInvoiceUseCase> quoteUseCase = quoteUseCase_;
  const std::shared_ptr<CreateInvoiceUseCase> createUseCase = createUseCase_;
  std::exception_ptr failure;
  bool sent = false;
  try {
    if (!retry) {
      InvoiceQuote fresh = co_await quoteUseCase->call(request);
      if (!self || self->isDisposed()) co_return std::nullopt;
      // Nothing has been sent for invoicing yet, so a sale changed during the quote can simply be
      // given up.
      if (self->state().draft != draft) {
        self->setState(self->state().copyWith(
            {.isQuoting = false, .isCreatingInvoice = false, .errorMessage = kSaleChanged, .clearQuote = true}));
        co_return std::nullopt;
      }
      self->setState(self->state().copyWith({.quote = std::move(fresh), .isQuoting = false}));
    }
    // Raised just before the creating call: a failure while quoting leaves it false and so counts
    // as a known outcome, with no invoice made.
    sent = true;
    Invoice created = co_await createUseCase->call(request, key);
    if (!self || self->isDisposed()) co_return std::nullopt;
    // The sale has its invoice: a later sale, or this draft once edited, gets a key of its own.
    self->idempotencyKey_ = newKey();
    self->unansweredRequest_.reset();
    self->setState(self->state().copyWith({.invoice = created, .isCreatingInvoice = false, .isOutcomeUnknown = false}));
    co_return created;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->isDisposed()) co_return std::nullopt;
  // The outcome is unknown only if the request went out and the failure is not an answer from the
  // server. The request is then stored and `idempotencyKey_` left as it is, so the next call can
  // repeat both.
  const bool unknown = sent && !_answeredByServer(failure);
  if (unknown) {
    self->unansweredRequest_ = request;
  } else {
    self->unansweredRequest_.reset();
  }
  self->setState(self->state().copyWith({.isQuoting = false,
                                         .isCreatingInvoice = false,
                                         .isOutcomeUnknown = unknown,
                                         .errorMessage = unknown ? kOutcomeUnknown : _errorMessage(failure)}));
  co_return std::nullopt;
}

// Tells a refusal from a lost answer. An error with an HTTP status, an ApiException or a
// StateError counts as answered; anything else returns false, which makes `checkout` keep the
// request for a retry.
bool PosNotifier::_answeredByServer(std::exception_ptr error) {
  if (httpStatusOf(error) || ApiException::from(error)) return true;
  try {
    // An exception pointer shows its type only by being rethrown, and rethrowing a null one is
    // undefined behaviour, hence the test.
    if (error) std::rethrow_exception(error);
  } catch (const StateError&) {
    // The envelope's own refusal ("success": false).
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace tallora
