#pragma once

#include "features/tax/domain/entities/tax.h"

#include <QList>
#include <QString>

namespace tallora {

// What the taxes page shows of one type's taxes: those whose name or code
// holds the search text (any case), 20 a page. The page may stand past the
// last one (the last page of no results is -1); what is shown is clamped.
struct TaxListing {
  static constexpr int kPageSize = 20;

  QString query;
  int page = 0;

  QList<Tax> filtered(const QList<Tax>& taxes) const;
  int totalPages(const QList<Tax>& taxes) const;
  // The page shown: `page` within 0 and the last page.
  int safePage(const QList<Tax>& taxes) const;
  QList<Tax> visible(const QList<Tax>& taxes) const;
  // "1-20 de 45 impuestos"; "0-0 de 0 impuestos" when nothing matches.
  QString rangeText(const QList<Tax>& taxes) const;
};

}  // namespace tallora
