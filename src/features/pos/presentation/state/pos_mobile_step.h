#pragma once

#include <QString>

namespace tallora {

// The steps of the narrow sale view; it never switches to `confirmation` itself.
enum class PosMobileStep { customer, products, confirmation, completed };

// "PosMobileStep.customer" and so on.
inline QString toString(PosMobileStep step) {
  switch (step) {
    case PosMobileStep::customer: return QStringLiteral("PosMobileStep.customer");
    case PosMobileStep::products: return QStringLiteral("PosMobileStep.products");
    case PosMobileStep::confirmation: return QStringLiteral("PosMobileStep.confirmation");
    case PosMobileStep::completed: break;
  }
  return QStringLiteral("PosMobileStep.completed");
}

}  // namespace tallora
