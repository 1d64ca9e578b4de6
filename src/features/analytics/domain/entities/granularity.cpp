/*
 * Spells a granularity in two ways, one for requests and one for diagnostics, each through a
 * switch over the enumerators.
 */
#include "features/analytics/domain/entities/granularity.h"

namespace tallora {

QString granularityApiText(Granularity granularity) {
  switch (granularity) {
    case Granularity::day: return QStringLiteral("DAY");
    case Granularity::month: return QStringLiteral("MONTH");
    case Granularity::year: return QStringLiteral("YEAR");
  }
  // Reached only by a value outside the enumerators, which then counts as a month.
  return QStringLiteral("MONTH");
}

QString granularityName(Granularity granularity) {
  switch (granularity) {
    case Granularity::day: return QStringLiteral("Granularity.day");
    case Granularity::month: return QStringLiteral("Granularity.month");
    case Granularity::year: return QStringLiteral("Granularity.year");
  }
  return QStringLiteral("Granularity.month");
}

}  // namespace tallora
