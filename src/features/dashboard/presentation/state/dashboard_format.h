#pragma once

#include <QDateTime>
#include <QString>

namespace tallora {

// The dashboard's texts of amounts, quantities, growth, movement types and dates.
class DashboardFormat {
 public:
  // The app's one money format: 1234.5 gives "$1.234,50", -8 gives "-$8,00".
  static QString money(double amount);
  // The app's one quantity format (QuantityText): "3", "2.50".
  static QString quantity(double value);
  // "+12.3%" for a growth of 12.345, "-3.2%" for -3.2; "+" only from 0 up.
  static QString growth(double percent);
  // Growth from 0 up is good news; a value that is not a number is not.
  static bool isPositiveGrowth(double percent) { return percent >= 0; }
  // The label of a movement type, compared in capitals.
  static QString movementLabel(const QString& type);
  // "05/03 · 09:07": day/month · hour:minute of the time in the local zone.
  static QString shortDate(const QDateTime& time);
};

}  // namespace tallora
