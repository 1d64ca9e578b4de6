#pragma once

#include "features/billing/invoice/domain/entities/invoice_payment_method.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One line of a quote or creation request.
struct InvoiceDetailRequest {
  QString productId;
  double quantity = 0;
  double unitPrice = 0;

  bool operator==(const InvoiceDetailRequest&) const = default;
  QString toString() const;
};

// What the point of sale sends to quote or create an invoice.
struct InvoiceRequest {
  std::optional<QString> paysheetId;
  QString ptoEmissionId;
  QString customerId;
  InvoiceSaleChannel saleChannel = InvoiceSaleChannel::pos;
  InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::cash;
  int term = 0;
  double tip = 0;
  QString observation;
  QList<InvoiceDetailRequest> details;

  QString toString() const;
};

// The totals the server computes for a request, creating nothing.
struct InvoiceQuote {
  QString ptoEmissionId;
  QString customerId;
  InvoiceSaleChannel saleChannel = InvoiceSaleChannel::pos;
  InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::cash;
  int term = 0;
  double totalWithoutTaxes = 0;
  double subtotal = 0;
  double subtotal0 = 0;
  double subNoIva = 0;
  double subExemptIva = 0;
  double valueIce = 0;
  double valueIrbpnr = 0;
  double valueIva = 0;
  double totalDiscount = 0;
  double tip = 0;
  double totalValue = 0;
  std::optional<double> totalSubsidio;
  std::optional<double> subsidioWithoutIva;

  // What a customer reads as "Subtotal" beside IVA, the discount and the
  // total: the sale before IVA and discount, so that the four add up (the
  // charges without a row of their own, ICE, IRBPNR and the tip, are in it).
  // The server's `subtotal` is only the part taxed with IVA.
  double subtotalBeforeIvaAndDiscount() const;

  QString toString() const;
  bool operator==(const InvoiceQuote&) const = default;
};

// The text form of a number as logs and lenient readers write it: 12.5, 7.
QString numberText(double value);

}  // namespace tallora
