/*
 * Writes a sale line as text, leaving out its codes and tax rates; numbers take their shortest
 * exact form, so 2.50 appears as 2.5.
 */
#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QLocale>

namespace tallora {

QString PosItem::toString() const {
  const auto number = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
  return QStringLiteral("PosItem(productId: ") + productId + QStringLiteral(", name: ") + name +
         QStringLiteral(", quantity: ") + number(quantity) + QStringLiteral(", unitPrice: ") + number(unitPrice) +
         QLatin1Char(')');
}

}  // namespace tallora
