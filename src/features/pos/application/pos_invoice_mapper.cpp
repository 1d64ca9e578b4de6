/*
 * Checks a sale draft and copies it into an invoice request. `toInvoiceRequest` validates before
 * it reads anything, so a draft that breaks a rule throws and no partly filled request gets out.
 */
#include "features/pos/application/pos_invoice_mapper.h"

#include "core/errors/app_errors.h"

#include <cmath>

namespace tallora {

// The checks run in order and the first broken rule throws, so a draft with several problems
// reports one at a time.
void PosInvoiceMapper::_validateDraft(const PosDraft& draft) {
  if (!draft.hasEmissionPoint()) throw StateError(QStringLiteral("No se ha seleccionado un punto de emisión."));
  if (!draft.hasCustomer()) throw StateError(QStringLiteral("No se ha seleccionado un cliente."));
  if (!draft.hasItems()) throw StateError(QStringLiteral("La factura debe contener al menos un producto."));
  if (!draft.hasValidItems()) {
    throw StateError(QStringLiteral("Existen productos con información inválida en el carrito."));
  }
  if (draft.term < 0) throw StateError(QStringLiteral("El plazo no puede ser negativo."));
  // Tested apart from the sign because NaN compares false with 0 and would pass the next check.
  if (!std::isfinite(draft.tip)) throw StateError(QStringLiteral("La propina no es válida."));
  if (draft.tip < 0) throw StateError(QStringLiteral("La propina no puede ser negativa."));
  if (draft.observation.trimmed().isEmpty()) throw StateError(QStringLiteral("La observación no puede estar vacía."));
}

InvoiceDetailRequest PosInvoiceMapper::_toInvoiceDetailRequest(const PosItem& item) {
  // Filled by position, so the values must follow the field order of `InvoiceDetailRequest`.
  return InvoiceDetailRequest{item.productId, item.quantity, item.unitPrice};
}

InvoiceRequest PosInvoiceMapper::toInvoiceRequest(const PosDraft& draft) {
  // Must come first: the ids below are dereferenced without a test of their own.
  _validateDraft(draft);
  InvoiceRequest request;
  request.ptoEmissionId = *draft.ptoEmissionId;
  request.customerId = *draft.customerId;
  request.saleChannel = InvoiceSaleChannel::pos;
  request.paymentMethod = draft.paymentMethod;
  request.term = draft.term;
  request.tip = draft.tip;
  request.observation = draft.observation.trimmed();
  request.details.reserve(draft.items.size());
  for (const PosItem& item : draft.items) request.details << _toInvoiceDetailRequest(item);
  return request;
}

}  // namespace tallora
