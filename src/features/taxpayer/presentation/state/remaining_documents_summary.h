#pragma once

#include "features/taxpayer/domain/entities/taxpayer.h"

#include <QString>

#include <optional>

namespace tallora {

// What the remaining-documents badge shows for a company: the count, its
// share of the plan's limit and the colour levels of each form.
struct RemainingDocumentsSummary {
  enum class Level { green, blue, amber, red };
  enum class Icon { infinity, document, error };

  qint64 remaining = 0;
  bool unlimited = false;
  std::optional<qint64> limit;
  std::optional<double> ratio;  // 0..1, none when unlimited or without a usable limit
  std::optional<int> percent;
  Level countLevel = Level::blue;  // the ring and the tile
  Level level = Level::blue;       // the card
  Icon icon = Icon::document;
  std::optional<QString> planCode;

  // None when there is no company or its remaining count is not a whole number.
  static std::optional<RemainingDocumentsSummary> of(const std::optional<Taxpayer>& taxpayer);

  QString tooltip() const;
  // "7 de 100" (or "-" for a missing limit).
  QString countText() const;
  QString cardStatus(bool narrow) const;
};

}  // namespace tallora
