#pragma once

#include <QString>

namespace tallora {

// The period by which the server groups a series.
enum class Granularity { day, month, year };

// "DAY", "MONTH" or "YEAR", as the server takes it.
QString granularityApiText(Granularity granularity);
// "Granularity.month", as the diagnostics write it.
QString granularityName(Granularity granularity);

}  // namespace tallora
