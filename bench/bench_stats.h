/*
 * Reduces repeated benchmark timings to medians and prints an app-against-baseline comparison as
 * one line on stdout.
 */
#pragma once

#include <QList>

#include <algorithm>
#include <cstdio>

namespace tallora::bench {

// Takes its own copy, so sorting leaves the caller's run order intact; no values give 0.
inline double median(QList<double> values) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  const qsizetype middle = values.size() / 2;
  // Sorted 1, 2, 4, 9 has middle 2 and gives (2 + 4) / 2 = 3.
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One line per figure: both medians, their ratio and how many runs each.
inline void printRatio(const char* what, const char* unit, const QList<double>& app, const QList<double>& bare,
                       const char* appName = "app", const char* bareName = "bare") {
  const double a = median(app);
  const double b = median(bare);
  // A zero baseline median, as from an empty list, prints ratio 0.00 instead of dividing by zero.
  std::printf("%-28s %s %10.2f %s   %s %10.2f %s   ratio %s/%s %6.2f   (median of %lld and %lld runs)\n", what,
              appName, a, unit, bareName, b, unit, appName, bareName, b > 0 ? a / b : 0.0,
              static_cast<long long>(app.size()), static_cast<long long>(bare.size()));
  std::fflush(stdout);
}

}  // namespace tallora::bench
