#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// A printer of the operating system as the PDF printing service lists it.
struct SystemPrinter {
  QString name;
  QString address;
  // A queue that hands the bytes to the device unchanged (a CUPS raw queue,
  // as a receipt printer's usually is): it cannot render a PDF, which would
  // come out as pages of its source.
  bool raw = false;
};

// The system printer a configured receipt-printer name selects for a PDF:
// first one whose trimmed name equals it (ignoring case), else the first, in
// the system's order, whose name or address contains it or is contained in
// it. Raw queues never match: the PDF then goes through the print dialog.
// None for an empty name or no match.
std::optional<SystemPrinter> matchSystemPrinter(const QList<SystemPrinter>& printers, const QString& configuredName);

}  // namespace tallora
