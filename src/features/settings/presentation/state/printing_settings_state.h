#pragma once

#include "features/billing/invoice/application/printing/pos_printer_service.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// What the printer card shows: the printers of the last successful refresh,
// the one chosen, the paper and printing options, whether a refresh or a
// save runs, whether the shown printer is known to be usable, and the last
// failure.
struct PrintingSettingsState {
  QList<PosPrinterDevice> printers;
  std::optional<PosPrinterDevice> selected;
  int paperWidth = 80;
  bool autoCut = true;
  bool autoPrint = true;
  bool loading = true;
  bool saving = false;
  bool verified = false;
  std::optional<QString> errorMessage;

  // What "Guardar" and "Imprimir prueba" act on; none while nothing is chosen.
  std::optional<PosPrinterSettings> settings() const {
    if (!selected) return std::nullopt;
    return PosPrinterSettings{*selected, paperWidth, autoCut};
  }
};

}  // namespace tallora
