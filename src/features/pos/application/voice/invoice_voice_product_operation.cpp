/*
 * Decides whether one spoken change carries what its type needs. isValid joins three checks, and
 * the quantity and price checks pass by themselves when the type has no use for that field.
 */
#include "features/pos/application/voice/invoice_voice_product_operation.h"

namespace tallora {

namespace {
QString optionalNumber(const std::optional<double>& value) {
  return value ? QString::number(*value) : QStringLiteral("null");
}
}  // namespace

bool InvoiceVoiceProductOperation::requiresQuantity() const {
  return type != InvoiceVoiceProductOperationType::remove && type != InvoiceVoiceProductOperationType::setUnitPrice;
}

bool InvoiceVoiceProductOperation::hasProductQuery() const { return !productQuery.trimmed().isEmpty(); }

bool InvoiceVoiceProductOperation::hasValidQuantity() const {
  // An unset quantity fails just as 0 does; for remove and setUnitPrice the field is not looked
  // at.
  return !requiresQuantity() || (quantity && *quantity > 0);
}

bool InvoiceVoiceProductOperation::hasValidUnitPrice() const {
  return type != InvoiceVoiceProductOperationType::setUnitPrice || (unitPrice && *unitPrice >= 0);
}

bool InvoiceVoiceProductOperation::isValid() const {
  return hasProductQuery() && hasValidQuantity() && hasValidUnitPrice();
}

QString InvoiceVoiceProductOperation::toString() const {
  // One arg call fills the four places in a single pass, so a "%3" inside the spoken query stays
  // as text.
  return QStringLiteral("InvoiceVoiceProductOperation(type: %1, productQuery: \"%2\", quantity: %3, unitPrice: %4)")
      .arg(invoice_voice_product_operation_type::toString(type), productQuery, optionalNumber(quantity),
           optionalNumber(unitPrice));
}

}  // namespace tallora
