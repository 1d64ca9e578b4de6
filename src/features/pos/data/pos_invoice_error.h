#pragma once

#include <QString>

#include <exception>

namespace tallora {

// The sentence the point of sale shows for a failed quote or invoice:
// `userMessageOr`, after the invoice server's refusal of a sale already sent
// under the same idempotency key with other data.
QString posInvoiceError(std::exception_ptr error, const QString& fallback);

}  // namespace tallora
