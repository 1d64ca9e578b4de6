/*
 * Names a resolution type; the error text sits after the switch, so that a value outside the
 * enumerators also gets a text and every path returns.
 */
#include "features/pos/domain/entities/pos_customer_resolution.h"

namespace tallora {

QString toString(PosCustomerResolutionType type) {
  switch (type) {
    case PosCustomerResolutionType::found: return QStringLiteral("PosCustomerResolutionType.found");
    case PosCustomerResolutionType::notFound: return QStringLiteral("PosCustomerResolutionType.notFound");
    case PosCustomerResolutionType::error: break;
  }
  return QStringLiteral("PosCustomerResolutionType.error");
}

}  // namespace tallora
