#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tallora {

// The number formats and colours every card of the analytics page shares.
// Amounts use the Spanish data: "," before decimals, "." between thousands,
// and the "$" after the amount behind a no-break space.
class AnalyticsFormat {
 public:
  // 1234.5 → "1.234,50 $"; a negative amount has a leading minus.
  static QString money(double amount);
  // At most three significant digits, no grouping, "mil" and "M":
  // 1500 → "1,5 mil $", 2300000 → "2,3 M $".
  static QString compactMoney(double amount);
  // 12345 → "12.345".
  static QString number(qint64 value);
  // One decimal, a point, no percent sign: 12.34 → "12.3".
  static QString percent(double value);
};

}  // namespace tallora
