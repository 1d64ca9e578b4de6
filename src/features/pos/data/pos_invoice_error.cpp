/*
 * Picks the sentence by the error code of an ApiException; an error of another type, or with
 * another code, falls through to userMessageOr with the caller's fallback.
 */
#include "features/pos/data/pos_invoice_error.h"

#include "core/network/api_exception.h"
#include "core/network/user_message.h"

namespace tallora {

QString posInvoiceError(std::exception_ptr error, const QString& fallback) {
  if (const auto refused = ApiException::from(error); refused && refused->code() == QStringLiteral("IDEMPOTENCY_CONFLICT")) {
    return QStringLiteral(
        "El servidor rechazó la factura: esta venta ya se le envió con otros datos. Revisa las facturas emitidas.");
  }
  return userMessageOr(error, fallback);
}

}  // namespace tallora
