#pragma once

#include "host/platform/print_spooler.h"

namespace tallora::host {

// Printers are the CUPS destinations of the default server (CUPS_SERVER and
// the client configuration choose it); a raw job is one document of type
// "application/vnd.cups-raw". The CUPS library is loaded at the first list
// or job (CupsLibrary); without it there are no printers.
class CupsPrintSpooler final : public PrintSpooler {
 public:
  QStringList printerNames() override;
  std::unique_ptr<RawPrintJob> open(const QString& printerName) override;
};

}  // namespace tallora::host
