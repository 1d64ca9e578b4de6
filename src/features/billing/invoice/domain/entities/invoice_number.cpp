/*
 * Builds the printed invoice number by joining a padded sequential to the series cut out of the
 * access key, and falls back to the trimmed sequential whenever the two cannot be matched.
 */
#include "features/billing/invoice/domain/entities/invoice_number.h"

namespace tallora {
namespace {

constexpr int kAccessKeyLength = 49;
constexpr int kSeriesAt = 24;
constexpr int kSequentialAt = 30;
constexpr int kSequentialLength = 9;

// Accepts ASCII digits only, where QChar::isDigit would also take those of other scripts; empty
// text fails.
bool allDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

QString InvoiceNumber::series(const QString& accessKey) {
  const QString key = accessKey.trimmed();
  if (key.size() != kAccessKeyLength || !allDigits(key)) return {};
  return key.mid(kSeriesAt, 3) + u'-' + key.mid(kSeriesAt + 3, 3);
}

QString InvoiceNumber::display(const QString& sequential, const QString& accessKey) {
  const QString number = sequential.trimmed();
  if (number.isEmpty() || !allDigits(number) || number.size() > kSequentialLength) return number;
  const QString prefix = series(accessKey);
  if (prefix.isEmpty()) return number;
  // 152 becomes 000000152, the nine-digit form the key holds from offset 30, so the comparison
  // below is like with like.
  const QString padded = number.rightJustified(kSequentialLength, u'0');
  // A key written for another number does not name this one's series.
  if (accessKey.trimmed().mid(kSequentialAt, kSequentialLength) != padded) return number;
  return prefix + u'-' + padded;
}

}  // namespace tallora
