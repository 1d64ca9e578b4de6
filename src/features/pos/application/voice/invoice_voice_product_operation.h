#pragma once

#include "features/pos/application/voice/invoice_voice_product_operation_type.h"

#include <QString>

#include <optional>

namespace tallora {

// One spoken change to one product of the sale.
struct InvoiceVoiceProductOperation {
  // The line of the sale most recently added.
  static inline const QString kLastTarget = QStringLiteral("@last");
  // The line the cashier is working on.
  static inline const QString kCurrentTarget = QStringLiteral("@current");

  InvoiceVoiceProductOperationType type = InvoiceVoiceProductOperationType::add;
  // A name, part of a name or a code as spoken, or kLastTarget / kCurrentTarget.
  QString productQuery;
  // The amount to add, increase or decrease by, or the new quantity; none for
  // remove and setUnitPrice.
  std::optional<double> quantity;
  // The new unit price in dollars, for setUnitPrice only.
  std::optional<double> unitPrice;
  // An addition said as a count and a name alone, with no verb ("tres
  // shampoo"): it says which product and how many, but not whether a line
  // the sale already holds grows by the count or becomes it, and a verb
  // misheard as a count ("reduce un" as "veinticinco") sounds just so.
  bool countAlone = false;
  // For a removal, the count its words began with ("saca un shampoo"): the
  // command takes the whole line, so a count below the line's quantity says
  // less than it would do.
  std::optional<double> countSaid;

  // add, increment, decrement and setQuantity.
  bool requiresQuantity() const;
  bool hasProductQuery() const;
  // No quantity needed, or one greater than 0.
  bool hasValidQuantity() const;
  // Any type but setUnitPrice, or a unit price of at least 0.
  bool hasValidUnitPrice() const;
  bool isValid() const;

  QString toString() const;
  bool operator==(const InvoiceVoiceProductOperation&) const = default;
};

}  // namespace tallora
