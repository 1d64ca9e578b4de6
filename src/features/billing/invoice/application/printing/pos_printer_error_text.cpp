/*
 * Strips the wrapping off an error's text in three steps, each doing nothing when its pattern is
 * absent.
 */
#include "features/billing/invoice/application/printing/pos_printer_error_text.h"

#include "core/errors/app_errors.h"

#include <QRegularExpression>

namespace tallora {

// "PlatformException(PRINT_FAILED, Sin papel, null, null)" loses its code, then its tail, and
// gives "Sin papel".
QString cleanPosPrinterErrorText(QString text) {
  const qsizetype state = text.indexOf(QStringLiteral("Bad state: "));
  if (state >= 0) text.remove(state, 11);
  static const QRegularExpression prefix(QStringLiteral("^PlatformException\\([^,]*,\\s*"));
  text.remove(prefix);
  static const QRegularExpression suffix(QStringLiteral(", null, null\\)$"));
  text.remove(suffix);
  return text;
}

QString cleanPosPrinterError(std::exception_ptr error) { return cleanPosPrinterErrorText(describeError(error)); }

}  // namespace tallora
