#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"

#include "core/errors/app_errors.h"
#include "core/network/user_message.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <QPointer>

namespace tallora {
namespace {

const QString kNotCreated = QStringLiteral("No se pudo crear la factura.");

}  // namespace

PosCheckoutNotifier::PosCheckoutNotifier(Ref ref, QObject* parent)
    : StateNotifier<PosCheckoutState>(build(), parent), ref_(std::move(ref)) {}

std::optional<QString> PosCheckoutNotifier::_validateDraft(const PosDraft& draft) {
  if (!draft.hasCustomer()) return QStringLiteral("Debes seleccionar un cliente antes de facturar.");
  if (!draft.hasEmissionPoint()) return QStringLiteral("No existe un punto de emisión seleccionado.");
  if (draft.items.isEmpty()) return QStringLiteral("Debes agregar al menos un producto antes de facturar.");
  for (const PosItem& item : draft.items) {
    if (item.productId.trimmed().isEmpty()) return QStringLiteral("Existe un producto inválido en la venta.");
    if (!(item.quantity > 0)) return QStringLiteral("La cantidad de los productos debe ser mayor que cero.");
    if (!(item.unitPrice >= 0)) return QStringLiteral("El precio unitario de los productos no puede ser negativo.");
  }
  return std::nullopt;
}

QString PosCheckoutNotifier::_errorMessage(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const StateError& e) {
    if (!e.message().trimmed().isEmpty()) return e.message().trimmed();
  } catch (...) {
  }
  return userMessageOr(error, kNotCreated);
}

QCoro::Task<std::optional<Invoice>> PosCheckoutNotifier::checkout() {
  if (state().isProcessing) co_return std::nullopt;
  const QPointer<PosCheckoutNotifier> self(this);
  const Ref ref = ref_;
  std::exception_ptr failure;
  try {
    const auto pos = ref.read(posProvider);
    if (const auto problem = _validateDraft(*pos->state().draft)) {
      setState(PosCheckoutState{.isProcessing = false, .invoice = std::nullopt, .error = problem});
      co_return std::nullopt;
    }
    setState(PosCheckoutState{.isProcessing = true});
    ref.read(posQuoteAutoProvider)->cancel();
    const std::optional<Invoice> invoice = co_await pos->checkout();
    if (!self || self->isDisposed()) co_return std::nullopt;
    if (invoice) {
      setState(PosCheckoutState{.isProcessing = false, .invoice = invoice});
      co_return invoice;
    }
    const QString message = pos->state().errorMessage.value_or(QString()).trimmed();
    throw StateError(message.isEmpty() ? kNotCreated : message);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->isDisposed()) co_return std::nullopt;
  setState(PosCheckoutState{.isProcessing = false, .invoice = std::nullopt, .error = _errorMessage(failure)});
  co_return std::nullopt;
}

void PosCheckoutNotifier::clearError() {
  if (state().hasError()) setState(state().copyWith());
}

void PosCheckoutNotifier::reset() {
  if (!state().isProcessing) setState(build());
}

void PosCheckoutNotifier::newSale() {
  if (state().isProcessing) return;
  ref_.read(posQuoteAutoProvider)->cancel();
  setState(build());
  ref_.read(posFlowProvider)->newSale();
}

}  // namespace tallora
