#pragma once

namespace tallora {

// What the line edit sheet confirmed: a quantity above 0 and a unit price of
// 0 or more, both finite.
struct PosProductEditResult {
  double quantity = 1;
  double unitPrice = 0;

  bool operator==(const PosProductEditResult&) const = default;
};

}  // namespace tallora
