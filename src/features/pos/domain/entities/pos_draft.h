#pragma once

#include "features/billing/invoice/domain/entities/invoice_payment_method.h"
#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// The sale being prepared at the point of sale. Drafts are never changed in
// place: every change is a new draft, and the sale's notifiers tell a change
// by the identity of the draft object they hold.
struct PosDraft {
  static inline const QString kDefaultObservation = QStringLiteral("N/A");

  std::optional<QString> paysheetId;  // never set by the point of sale
  std::optional<QString> ptoEmissionId;
  std::optional<QString> customerId;
  InvoiceSaleChannel saleChannel = InvoiceSaleChannel::pos;
  InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::cash;
  int term = 0;
  double tip = 0;
  QString observation = kDefaultObservation;
  // In the order the lines were first added.
  QList<PosItem> items;

  bool hasEmissionPoint() const { return ptoEmissionId && !ptoEmissionId->trimmed().isEmpty(); }
  bool hasCustomer() const { return customerId && !customerId->trimmed().isEmpty(); }
  bool hasItems() const { return !items.isEmpty(); }
  // At least one line and every line valid.
  bool hasValidItems() const;
  // Complete for quoting and checkout: emission point, customer, valid lines,
  // a term and a finite tip of 0 or more and an observation that is not blank.
  bool canQuote() const;

  // The first line of the trimmed product id (compared exactly); none for a blank id.
  std::optional<PosItem> itemByProductId(const QString& productId) const;
  bool containsProduct(const QString& productId) const { return itemByProductId(productId).has_value(); }

  // Members not given keep their values. Emission point and customer cannot
  // be cleared (a fresh draft is built for that); the channel stays "POS" and
  // the payroll id none.
  struct Patch {
    std::optional<QString> ptoEmissionId;
    std::optional<QString> customerId;
    std::optional<InvoicePaymentMethod> paymentMethod;
    std::optional<int> term;
    std::optional<double> tip;
    std::optional<QString> observation;
    std::optional<QList<PosItem>> items;
  };
  PosDraft copyWith(const Patch& patch) const;

  // Diagnostics only; the observation is left out.
  QString toString() const;
};

}  // namespace tallora
