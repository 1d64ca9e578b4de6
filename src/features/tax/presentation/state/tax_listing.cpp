/*
 * Turns a search text and a page number into the rows, page count and caption to show. Each answer
 * is worked out afresh from the list passed in, so nothing needs updating when the taxes change.
 */
#include "features/tax/presentation/state/tax_listing.h"

namespace tallora {

QList<Tax> TaxListing::filtered(const QList<Tax>& taxes) const {
  const QString needle = query.trimmed().toLower();
  if (needle.isEmpty()) return taxes;
  QList<Tax> found;
  for (const Tax& tax : taxes) {
    if (tax.name.toLower().contains(needle) || tax.code.toLower().contains(needle)) found << tax;
  }
  return found;
}

int TaxListing::totalPages(const QList<Tax>& taxes) const {
  const auto count = filtered(taxes).size();
  // Rounds up: 45 matches give 64 / 20 = 3 pages, 40 give 2 and none gives 0.
  return static_cast<int>((count + kPageSize - 1) / kPageSize);
}

int TaxListing::safePage(const QList<Tax>& taxes) const {
  const int total = totalPages(taxes);
  if (total == 0 || page < 0) return 0;
  return page < total ? page : total - 1;
}

QList<Tax> TaxListing::visible(const QList<Tax>& taxes) const {
  return filtered(taxes).mid(qsizetype(safePage(taxes)) * kPageSize, kPageSize);
}

QString TaxListing::rangeText(const QList<Tax>& taxes) const {
  const auto matching = filtered(taxes).size();
  const int firstRow = matching == 0 ? 0 : safePage(taxes) * kPageSize + 1;
  // On page 2 of 45 matches, 5 rows are visible: 41 + 5 - 1 = 45.
  const int lastRow = matching == 0 ? 0 : firstRow + static_cast<int>(visible(taxes).size()) - 1;
  return QStringLiteral("%1-%2 de %3 impuestos").arg(firstRow).arg(lastRow).arg(matching);
}

}  // namespace tallora
