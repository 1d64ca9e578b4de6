/*
 * Gives the request, quote and invoice records their one-line text forms and derives the
 * customer-facing subtotal of a quote. The text forms share numberText, so an amount reads the
 * same in each of them. They do not print everything: the request shows how many details it holds
 * rather than the details, and the quote leaves out its two subsidy values.
 */
#include "features/billing/invoice/domain/entities/invoice_request.h"

#include "core/money/decimal_money.h"
#include "features/billing/invoice/domain/entities/invoice.h"

#include <QLocale>

namespace tallora {
namespace {

QString optionalText(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }

}  // namespace

// The shortest form has the fewest digits that read back as the same double, so 0.1 prints as 0.1;
// the 'g' format may switch to an exponent for very large or very small values.
QString numberText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QString InvoiceDetailRequest::toString() const {
  // The multi-argument arg() fills the three places in one pass, so a productId that itself
  // contains %2 is not substituted again.
  return QStringLiteral("InvoiceDetailRequest(productId: %1, quantity: %2, unitPrice: %3)")
      .arg(productId, numberText(quantity), numberText(unitPrice));
}

QString InvoiceRequest::toString() const {
  return QStringLiteral("InvoiceRequest(paysheetId: ") + optionalText(paysheetId) +
         QStringLiteral(", ptoEmissionId: ") + ptoEmissionId + QStringLiteral(", customerId: ") + customerId +
         QStringLiteral(", saleChannel: InvoiceSaleChannel.pos, paymentMethod: InvoicePaymentMethod.") +
         paymentMethod.name() + QStringLiteral(", term: ") + QString::number(term) + QStringLiteral(", tip: ") +
         numberText(tip) + QStringLiteral(", observation: ") + observation + QStringLiteral(", details: ") +
         QString::number(details.size()) + QLatin1Char(')');
}

double InvoiceQuote::subtotalBeforeIvaAndDiscount() const {
  // Works back from the total: 11.50 with 1.50 of IVA and a discount of 2.00 gives 11.50 - 1.50 +
  // 2.00 = 12.00.
  return DecimalMoney::roundToCents(totalValue - valueIva + totalDiscount);
}

QString InvoiceQuote::toString() const {
  QString out = QStringLiteral("InvoiceQuote(ptoEmissionId: ") + ptoEmissionId + QStringLiteral(", customerId: ") +
                customerId + QStringLiteral(", saleChannel: InvoiceSaleChannel.pos, paymentMethod: ") +
                QStringLiteral("InvoicePaymentMethod.") + paymentMethod.name() + QStringLiteral(", term: ") +
                QString::number(term);
  // Labels and members are paired by hand; a total added to the struct reaches the text only once
  // it is listed here.
  const std::pair<const char*, double> totals[] = {
      {"totalWithoutTaxes", totalWithoutTaxes}, {"subtotal", subtotal},         {"subtotal0", subtotal0},
      {"subNoIva", subNoIva},                   {"subExemptIva", subExemptIva}, {"valueIce", valueIce},
      {"valueIrbpnr", valueIrbpnr},             {"valueIva", valueIva},         {"totalDiscount", totalDiscount},
      {"tip", tip},                             {"totalValue", totalValue}};
  for (const auto& [label, value] : totals) out += QStringLiteral(", ") + QLatin1String(label) + QStringLiteral(": ") + numberText(value);
  return out + QLatin1Char(')');
}

QString Invoice::toString() const {
  return QStringLiteral("Invoice(id: ") + id + QStringLiteral(", sequential: ") + sequential +
         QStringLiteral(", accessKey: ") + accessKey + QStringLiteral(", status: ") + status +
         QStringLiteral(", customerId: ") + customerId + QStringLiteral(", ptoEmissionId: ") + ptoEmissionId +
         QStringLiteral(", totalValue: ") + numberText(totalValue) + QLatin1Char(')');
}

}  // namespace tallora
