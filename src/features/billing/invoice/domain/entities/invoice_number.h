#pragma once

#include <QString>

namespace tallora {

// The number a shop reads on an invoice: establishment, emission point and
// sequential, "001-003-000000152". The server sends the sequential alone;
// the establishment and point codes are read from the access key (its digits
// 25 to 30), which carries them by law. A sequential that already carries its
// series, or one whose access key does not confirm it, is shown as sent.
class InvoiceNumber {
 public:
  static QString display(const QString& sequential, const QString& accessKey);
  // "001-003" from a well-formed access key; empty otherwise.
  static QString series(const QString& accessKey);
};

}  // namespace tallora
