/*
 * Searches the list in two passes, so an exact name further down wins over a partial match nearer
 * the top.
 */
#include "features/billing/invoice/application/printing/pdf_printer_match.h"

namespace tallora {

std::optional<SystemPrinter> matchSystemPrinter(const QList<SystemPrinter>& printers, const QString& configuredName) {
  const QString wanted = configuredName.trimmed().toLower();
  if (wanted.isEmpty()) return std::nullopt;
  for (const SystemPrinter& printer : printers) {
    if (!printer.raw && printer.name.trimmed().toLower() == wanted) return printer;
  }
  const auto overlaps = [&wanted](const QString& value) {
    const QString text = value.trimmed().toLower();
    // Every string contains the empty one, so without the emptiness check a printer with no
    // address would match any configured name.
    return !text.isEmpty() && (text.contains(wanted) || wanted.contains(text));
  };
  for (const SystemPrinter& printer : printers) {
    if (!printer.raw && (overlaps(printer.name) || overlaps(printer.address))) return printer;
  }
  return std::nullopt;
}

}  // namespace tallora
