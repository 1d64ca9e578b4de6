/*
 * Rebuilds the invoice, item lines and context of a reprint from an invoice detail. Most values
 * are copied straight across; where an optional address, term or subtotal is missing, an empty
 * text or 0 goes in and a flag in context.unknown records the gap.
 */
#include "features/billing/invoice/application/printing/invoice_reprint.h"

#include "features/customer/domain/entities/customer.h"

namespace tallora {

InvoiceReprint InvoiceReprint::fromDetail(const InvoiceDetail& detail, const std::optional<Taxpayer>& taxpayer) {
  InvoiceReprint reprint;
  Invoice& invoice = reprint.invoice;
  invoice.id = detail.id;
  invoice.ptoEmissionId = detail.ptoEmissionId;
  invoice.accessKey = detail.accessKey;
  invoice.emissionDate = detail.emissionDate;
  invoice.status = detail.status;
  invoice.environment = detail.environment;
  invoice.sequential = detail.sequential;
  invoice.paymentMethod = detail.paymentMethod;
  invoice.totalWithoutTaxes = detail.totalWithoutTaxes;
  invoice.subtotal0 = detail.subtotal0;
  invoice.totalDiscount = detail.totalDiscount;
  invoice.totalValue = detail.totalValue;
  invoice.observation = detail.observation;
  invoice.subNoIva = detail.subtotalNoIva;
  invoice.subExemptIva = detail.subtotalExemptIva;
  invoice.valueIce = detail.ice;
  invoice.valueIrbpnr = detail.irbpnr;
  invoice.valueIva = detail.iva;
  // A missing term or subtotal becomes 0 here, which looks the same as a real 0; only the unknown
  // flags below tell them apart.
  invoice.term = detail.term.value_or(0);
  invoice.subtotal = detail.subtotal.value_or(0);

  for (const InvoiceDetailItem& item : detail.items) {
    PosItem line;
    line.productId = item.productId;
    line.name = item.name;
    line.codeMain = item.code;
    line.quantity = item.quantity;
    line.unitPrice = item.unitPrice;
    reprint.items << line;
  }

  Customer customer;
  customer.name = detail.customerName;
  customer.identification = detail.customerIdentification;
  // The final consumer is matched first, so it wins over the length test. Otherwise 13 characters
  // give "04" and any other length, such as 10, gives "05".
  customer.typeId = detail.customerIdentification == kFinalConsumerIdentification ? QStringLiteral("07")
                    : detail.customerIdentification.size() == 13                 ? QStringLiteral("04")
                                                                                 : QStringLiteral("05");
  customer.address = detail.customerAddress.value_or(QString());
  customer.email = detail.customerEmail;
  customer.createdAt = detail.emissionDate;
  reprint.context.taxpayer = taxpayer;
  reprint.context.customer = customer;
  // A flag is true when the detail had no value at all: a missing address is flagged, one that is
  // present but empty is not.
  reprint.context.unknown = {.customerAddress = !detail.customerAddress,
                             .term = !detail.term,
                             .ivaSubtotal = !detail.subtotal};
  return reprint;
}

}  // namespace tallora
