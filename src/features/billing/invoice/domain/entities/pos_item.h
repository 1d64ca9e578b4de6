#pragma once

#include "core/money/decimal_money.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tallora {

// One line of a sale. Also built by the ticket builders and the customer
// display from their own lines.
struct PosItem {
  QString productId;
  QString name;
  std::optional<QString> codeMain;
  std::optional<QString> codeAuxiliar;
  double quantity = 1;
  double unitPrice = 0;
  // The product's taxes, for what the line adds to the sale's total before
  // the server quotes it; a line built without them counts none.
  DecimalMoney::LineRates rates;

  // Product and name not blank, a finite quantity above 0, a finite price of 0 or more.
  bool isValid() const {
    return !isBlank(productId) && !isBlank(name) && std::isfinite(quantity) && quantity > 0 &&
           std::isfinite(unitPrice) && unitPrice >= 0;
  }
  bool hasCodeMain() const { return codeMain && !codeMain->trimmed().isEmpty(); }
  // Only the quantity and the price change; a value not given is kept.
  PosItem copyWith(std::optional<double> newQuantity = std::nullopt,
                   std::optional<double> newUnitPrice = std::nullopt) const {
    PosItem copy = *this;
    if (newQuantity) copy.quantity = *newQuantity;
    if (newUnitPrice) copy.unitPrice = *newUnitPrice;
    return copy;
  }
  QString toString() const;

  bool operator==(const PosItem&) const = default;

 private:
  // What trimmed().isEmpty() says, without a copy: a sale's lines are all checked on every change.
  static bool isBlank(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
  }
};

}  // namespace tallora
