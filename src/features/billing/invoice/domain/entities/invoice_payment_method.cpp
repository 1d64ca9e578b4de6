/*
 * Maps payment methods to and from their server text through one constant table indexed by the
 * enumerator's value. The accessors index the table directly, while the reverse lookup walks
 * values() and compares apiValue(), so a row out of step with the enumeration would give wrong
 * texts both ways. The sale channel has a single accepted text and needs no table. Unknown text
 * throws in both lookups instead of falling back to a default.
 */
#include "features/billing/invoice/domain/entities/invoice_payment_method.h"

#include "core/errors/invalid_argument_error.h"

namespace tallora {
namespace {

struct MethodRow {
  const char* name;
  const char* api;
  const char* label;
};

// In the order of the enumeration.
constexpr MethodRow kMethods[] = {
    {"cash", "EFECTIVO", "Efectivo"},
    {"debitCard", "TARJETA DE DEBITO", "Tarjeta de débito"},
    {"creditCard", "TARJETA DE CREDITO", "Tarjeta de crédito"},
    {"financialSystem", "CON SISTEMA FINANCIERO", "Transferencia bancaria"},
    {"electronicMoney", "DINERO ELECTRONICO", "Dinero electrónico"},
    {"prepaidCard", "TARJETA PREPAGO", "Tarjeta prepago"},
    // The server spells it without the N.
    {"debtCompensation", "COMPESACION DE DEUDA", "Compensación de deuda"},
    {"titleEndorsement", "ENDOSO TITULOS", "Endoso de títulos"},
};

}  // namespace

QList<InvoicePaymentMethod> InvoicePaymentMethod::values() {
  QList<InvoicePaymentMethod> all;
  // The bounds are the first and last enumerators: a method added after titleEndorsement is missed
  // here, and so by fromApiValue, until the bound moves.
  for (int i = cash; i <= titleEndorsement; ++i) all << InvoicePaymentMethod(static_cast<Value>(i));
  return all;
}

QString InvoicePaymentMethod::apiValue() const { return QString::fromLatin1(kMethods[value_].api); }
QString InvoicePaymentMethod::label() const { return QString::fromUtf8(kMethods[value_].label); }
QString InvoicePaymentMethod::name() const { return QString::fromLatin1(kMethods[value_].name); }

InvoicePaymentMethod InvoicePaymentMethod::fromApiValue(const QString& text) {
  const QString wanted = text.trimmed().toUpper();
  for (const InvoicePaymentMethod method : values()) {
    if (method.apiValue() == wanted) return method;
  }
  throw InvalidArgumentError(QStringLiteral("value"), text, QStringLiteral("Método de pago no soportado."));
}

InvoiceSaleChannel InvoiceSaleChannel::fromApiValue(const QString& text) {
  if (text.trimmed().toUpper() == QLatin1String("POS")) return pos;
  throw InvalidArgumentError(QStringLiteral("value"), text, QStringLiteral("Canal de venta no soportado."));
}

}  // namespace tallora
