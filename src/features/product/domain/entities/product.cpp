/*
 * Builds one-line texts of the product entities that name the identifying fields or the paging
 * counts, not the whole content.
 */
#include "features/product/domain/entities/product.h"

#include <QLocale>

namespace tallora {
namespace {

// Writes the fewest digits that read back as the same double, so 12.5 gives "12.5" without padding
// zeros.
QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

}  // namespace

QString Product::toString() const {
  return QStringLiteral("Product(id: %1, name: %2, codeMain: %3, establishmentId: %4)")
      .arg(id, name, codeMain, establishmentId);
}

QString ProductSummary::toString() const {
  return QStringLiteral("ProductSummary(id: %1, name: %2, codeMain: %3, finalPrice: %4)")
      .arg(id, name, codeMain, number(finalPrice));
}

QString ProductResult::toString() const {
  return QStringLiteral("ProductResult(page: %1, size: %2, totalElements: %3, totalPages: %4, numberOfElements: %5)")
      .arg(page)
      .arg(size)
      .arg(totalElements)
      .arg(totalPages)
      .arg(numberOfElements);
}

}  // namespace tallora
