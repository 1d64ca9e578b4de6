/*
 * Carries one sale from the drafted cart to an invoice and publishes the progress, invoice or
 * error as its state. A checkout validates the draft, stores a copy of the sale under its company,
 * asks the point of sale to create the invoice, then clears the copy once the outcome is known. A
 * sale whose outcome stayed unknown can be loaded again later with `restoreUnresolved` and sent
 * through that same checkout with `resolveUnresolved`. After each wait the coroutines check that
 * the notifier still exists and is not disposed before they touch it.
 */
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"

#include "core/auth/jwt_utils.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/money/decimal_money.h"
#include "core/money/money_text.h"
#include "core/storage/storage_providers.h"
#include "features/customer/domain/entities/customer_identification_rule.h"
#include "features/customer/presentation/providers/customer_providers.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "core/network/user_message.h"
#include "features/pos/application/pos_sale_limits.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include "core/async/settle.h"

#include <QPointer>

namespace tallora {
namespace {

const QString kNotCreated = QStringLiteral("No se pudo crear la factura.");

}  // namespace

PosCheckoutNotifier::PosCheckoutNotifier(Ref ref, QObject* parent)
    : StateNotifier<PosCheckoutState>(build(), parent), ref_(std::move(ref)) {}

// Returns the first problem found, or nothing when the draft may be billed, so the order of the
// checks decides which message the cashier sees. It runs for resent sales too, unlike the check of
// the customer's identification.
std::optional<QString> PosCheckoutNotifier::_validateDraft(const PosDraft& draft) {
  if (!draft.hasCustomer()) return QStringLiteral("Debes seleccionar un cliente antes de facturar.");
  if (!draft.hasEmissionPoint()) return QStringLiteral("No existe un punto de emisión seleccionado.");
  if (draft.items.isEmpty()) return QStringLiteral("Debes agregar al menos un producto antes de facturar.");
  for (const PosItem& item : draft.items) {
    if (item.productId.trimmed().isEmpty()) return QStringLiteral("Existe un producto inválido en la venta.");
    if (!(item.quantity > 0)) return QStringLiteral("La cantidad de los productos debe ser mayor que cero.");
    // Zero is accepted here, so an item with a unit price of 0 passes, while a quantity of 0 is
    // refused above.
    if (!(item.unitPrice >= 0)) return QStringLiteral("El precio unitario de los productos no puede ser negativo.");
  }
  return posSaleAmountRefusal(draft);
}

std::optional<QString> PosCheckoutNotifier::_validateCustomer(const PosDraft& draft,
                                                                const std::optional<Customer>& customer) {
  // The record held by the sale flow is judged only when it is the draft's own customer. A missing
  // record, or one with another id, raises no objection.
  if (!customer || customer->id != draft.customerId.value_or(QString())) return std::nullopt;
  const std::optional<QString> wrong = customerIdentificationError(customer->typeId, customer->identification);
  if (!wrong) return std::nullopt;
  return QStringLiteral("La identificación del cliente no es válida. ") + *wrong +
         QStringLiteral(" Corrígela en Clientes antes de facturar.");
}

QString PosCheckoutNotifier::_errorMessage(std::exception_ptr error) { return userMessageOr(error, kNotCreated); }

// Answers an empty string when the token cannot be read, is absent or names no company; callers
// then skip the stored copy. `ref` is taken by value so that it lives in the coroutine's own frame
// across the wait.
QCoro::Task<QString> PosCheckoutNotifier::_tenantId(Ref ref) {
  std::optional<QString> token;
  try {
    const std::shared_ptr<SecureStorageService> storage = ref.read(secureStorageProvider);
    token = co_await storage->getAccessToken();
  } catch (...) {
    // Unknown company: nothing is kept, and the sale goes on.
    debugLog(QStringLiteral("[POS] Sin empresa para la venta en curso: ") + describeError(std::current_exception()));
  }
  if (!token) co_return QString();
  const QString tenant = JwtUtils::tenantId(*token).value_or(QString());
  co_return tenant;
}

std::shared_ptr<PosUnresolvedSaleStore> PosCheckoutNotifier::_store() const {
  return std::make_shared<PosUnresolvedSaleStore>(ref_.read(secureStorageProvider), ref_.read(preferencesServiceProvider));
}

// The number is optional: when it comes out empty, the text runs straight from "sí se facturó" to
// " por " and the total.
QString PosCheckoutNotifier::_resolvedNotice(const Invoice& invoice) {
  const QString number = InvoiceNumber::display(invoice.sequential.trimmed(), invoice.accessKey);
  return QStringLiteral("La venta que quedó sin confirmar al cerrar la aplicación sí se facturó") +
         (number.isEmpty() ? QString() : QStringLiteral(": factura ") + number) + QStringLiteral(" por ") +
         MoneyText::plain(invoice.totalValue) +
         QStringLiteral(". No la cobres otra vez.");
}

QCoro::Task<std::optional<Invoice>> PosCheckoutNotifier::checkout() {
  // Nothing is awaited between this test and the state that sets `isProcessing`, so a second call
  // made during a checkout ends here and cannot send the sale twice.
  if (state().isProcessing) co_return std::nullopt;
  // The notifier may be destroyed while a wait is pending. The guarded pointer turns null then,
  // and the copied `ref` remains usable without reading a member.
  const QPointer<PosCheckoutNotifier> self(this);
  const Ref ref = ref_;
  std::exception_ptr failure;
  try {
    const auto pos = ref.read(posProvider);
    // A field shows text it refused, so the screen is not what would be
    // billed: it waits. The sale's state says why, wherever checkout is offered.
    if (pos->state().heldEntry) co_return std::nullopt;
    // A sale waiting for its answer goes out again as it was sent.
    std::optional<QString> problem = _validateDraft(*pos->state().draft);
    if (!problem && !pos->state().isOutcomeUnknown) {
      problem = _validateCustomer(*pos->state().draft, ref.read(posFlowProvider)->state().customer);
    }
    if (problem) {
      setState(PosCheckoutState{.isProcessing = false, .invoice = std::nullopt, .error = problem});
      co_return std::nullopt;
    }
    setState(PosCheckoutState{.isProcessing = true});
    // Stopped before the first wait, so that automatic quoting is not left pending while the sale
    // is being sent.
    ref.read(posQuoteAutoProvider)->cancel();
    // Written before the creation can go out: what is kept is what is sent.
    const std::shared_ptr<PosUnresolvedSaleStore> store = _store();
    const QString tenant = co_await _tenantId(ref);
    if (!self || self->isDisposed()) co_return std::nullopt;
    if (!tenant.isEmpty()) {
      // The idempotency key is kept with the draft, so a later resend carries the same key as this
      // attempt.
      PosUnresolvedSale sending{tenant, pos->idempotencyKey(), *pos->state().draft,
                                ref.read(posFlowProvider)->state().customer};
      // `settle` hands the failure back as a value: a copy that could not be stored is logged and
      // does not stop the sale.
      const std::exception_ptr unsaved = co_await settle(store->save(std::move(sending)));
      if (unsaved) debugLog(QStringLiteral("[POS] No se pudo guardar la venta en curso: ") + describeError(unsaved));
      if (!self || self->isDisposed()) co_return std::nullopt;
    }
    const std::optional<Invoice> invoice = co_await pos->checkout();
    if (!self || self->isDisposed()) co_return std::nullopt;
    // Answered (invoiced, refused, or never sent): nothing is left to resolve.
    if (!tenant.isEmpty() && !pos->state().isOutcomeUnknown) {
      // Skipped when the outcome is unknown or the notifier went away during the creation; the
      // stored copy then stays for `restoreUnresolved` to find.
      co_await settle(store->clear(tenant));
      if (!self || self->isDisposed()) co_return std::nullopt;
    }
    if (invoice) {
      setState(PosCheckoutState{.isProcessing = false, .invoice = invoice});
      co_return invoice;
    }
    const QString message = pos->state().errorMessage.value_or(QString()).trimmed();
    // Thrown to the handler just below, so a refusal without an invoice and an unexpected
    // exception end in the same error state.
    throw StateError(message.isEmpty() ? kNotCreated : message);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->isDisposed()) co_return std::nullopt;
  setState(PosCheckoutState{.isProcessing = false, .invoice = std::nullopt, .error = _errorMessage(failure)});
  co_return std::nullopt;
}

// Puts the stored sale back into the point of sale and returns it, without sending anything.
// Nothing is returned when there is no company, no readable copy, or a sale already frozen or
// being processed.
QCoro::Task<std::optional<PosUnresolvedSale>> PosCheckoutNotifier::restoreUnresolved() {
  const QPointer<PosCheckoutNotifier> self(this);
  const Ref ref = ref_;
  const std::shared_ptr<PosUnresolvedSaleStore> store = _store();
  const QString tenant = co_await _tenantId(ref);
  if (!self || self->isDisposed() || tenant.isEmpty()) co_return std::nullopt;
  std::optional<PosUnresolvedSale> unresolved;
  try {
    unresolved = co_await store->load(tenant);
  } catch (...) {
    debugLog(QStringLiteral("[POS] No se pudo leer la venta pendiente: ") + describeError(std::current_exception()));
  }
  if (!self || self->isDisposed() || !unresolved) co_return std::nullopt;
  const auto pos = ref.read(posProvider);
  // This run already holds it (or another sale waiting for its answer).
  if (pos->state().isFrozen() || self->state().isProcessing) co_return std::nullopt;
  // The draft returns together with its original key, which the next `checkout` reads from here.
  pos->restoreUnresolved(unresolved->draft, unresolved->idempotencyKey);
  if (!unresolved->customer && unresolved->draft.hasCustomer()) {
    // The secrets that held the customer's record did not outlive the app:
    // it is read again, for the ticket. The resend goes out without it.
    std::optional<Customer> customer;
    // A failed read leaves the customer empty and is only logged; the sale is still returned.
    const std::exception_ptr unread =
        co_await settle(ref.read(customerRepositoryProvider)->getCustomer(*unresolved->draft.customerId), customer);
    if (unread) debugLog(QStringLiteral("[POS] No se pudo leer el cliente de la venta pendiente: ") + describeError(unread));
    if (!self || self->isDisposed()) co_return std::nullopt;
    unresolved->customer = customer;
  }
  co_return unresolved;
}

// Resends through `checkout`, so its guards and its stored copy apply here as well. Without an
// invoice, the state `checkout` left stands and no notice is added.
QCoro::Task<> PosCheckoutNotifier::resolveUnresolved() {
  const QPointer<PosCheckoutNotifier> self(this);
  const std::optional<Invoice> invoice = co_await checkout();
  if (!self || self->isDisposed() || !invoice) co_return;
  // Starts from the state `checkout` has just published, so the notice is added beside the invoice
  // instead of replacing it.
  PosCheckoutState told = self->state();
  told.notice = _resolvedNotice(*invoice);
  self->setState(std::move(told));
}

void PosCheckoutNotifier::clearError() {
  if (state().hasError()) setState(state().copyWith());
}

void PosCheckoutNotifier::reset() {
  // Ignored during a checkout: a fresh state would drop `isProcessing` and let a second checkout
  // start beside the running one.
  if (!state().isProcessing) setState(build());
}

void PosCheckoutNotifier::newSale() {
  // A sale whose invoice may exist is not dropped: it waits for its retry.
  if (state().isProcessing || ref_.read(posProvider)->state().isOutcomeUnknown) return;
  ref_.read(posQuoteAutoProvider)->cancel();
  setState(build());
  ref_.read(posFlowProvider)->newSale();
}

}  // namespace tallora
