/*
 * Loads, edits and stores the receipt-printer settings behind a settings card. Every change of
 * state goes through patch(), while the slow work is awaited on the shared PosPrinterService.
 * After such a wait, refresh() and save() check that the notifier still exists before they touch
 * the state again.
 */
#include "features/settings/presentation/notifiers/printing_settings_notifier.h"

#include "features/billing/invoice/application/printing/pos_printer_error_text.h"

#include <QPointer>

namespace tallora {

PrintingSettingsNotifier::PrintingSettingsNotifier(QObject* parent)
    : StateNotifier<PrintingSettingsState>(PrintingSettingsState{}, parent) {}

// Works on a copy of the state as it is now, so edits made during a wait survive in the fields
// that the change leaves alone. The change runs before patch() returns, which lets callers capture
// locals by reference.
void PrintingSettingsNotifier::patch(const std::function<void(PrintingSettingsState&)>& change) {
  PrintingSettingsState next = state();
  change(next);
  setState(std::move(next));
}

QCoro::Task<> PrintingSettingsNotifier::refresh() {
  const QPointer<PrintingSettingsNotifier> self(this);
  patch([](PrintingSettingsState& s) {
    s.loading = true;
    s.errorMessage.reset();
  });
  PosPrinterService& service = PosPrinterService::instance();
  std::optional<PosPrinterSettings> saved;
  QList<PosPrinterDevice> printers;
  bool autoPrint = true;
  std::optional<QString> failure;
  // Results gather in locals, so a failure halfway through shows none of them.
  try {
    saved = co_await service.load();
    printers = co_await service.discover();
    autoPrint = co_await service.loadAutoPrint();
  } catch (...) {
    failure = cleanPosPrinterError(std::current_exception());
  }
  // The pointer is tested first, because isDisposed() must not be called on a destroyed object.
  if (!self || isDisposed()) co_return;
  patch([&](PrintingSettingsState& s) {
    s.loading = false;
    // On failure the printers and choices already shown stay; only the loading flag and the
    // message change.
    if (failure) {
      s.errorMessage = failure;
      return;
    }
    std::optional<PosPrinterDevice> match;
    for (const PosPrinterDevice& printer : printers) {
      if (saved && printer.id == saved->device.id) {
        match = printer;
        break;
      }
    }
    s.printers = printers;
    // With B saved, a list of A and B selects B as verified; a list of A and C selects A,
    // unverified; an empty list selects nothing.
    s.selected = match ? match : (printers.isEmpty() ? std::nullopt : std::optional(printers.first()));
    s.paperWidth = saved ? saved->paperWidth : 80;
    s.autoCut = saved ? saved->autoCut : true;
    s.autoPrint = autoPrint;
    s.verified = match.has_value();
  });
}

QCoro::Task<std::optional<QString>> PrintingSettingsNotifier::save(bool test) {
  const std::optional<PosPrinterSettings> settings = state().settings();
  // The saving flag is raised before the first wait, so a second call during a save returns here.
  if (!settings || state().saving) co_return std::nullopt;
  const QPointer<PrintingSettingsNotifier> self(this);
  patch([](PrintingSettingsState& s) {
    s.saving = true;
    s.errorMessage.reset();
  });
  PosPrinterService& service = PosPrinterService::instance();
  std::optional<QString> failure;
  try {
    // Stored first: a failed test print leaves the shown settings stored.
    co_await service.save(*settings);
    if (test) co_await service.printTest(*settings);
  } catch (...) {
    failure = cleanPosPrinterError(std::current_exception());
  }
  if (!self || isDisposed()) co_return std::nullopt;
  patch([&](PrintingSettingsState& s) {
    s.saving = false;
    if (failure) {
      s.errorMessage = failure;
    } else {
      s.verified = true;
    }
  });
  if (failure) co_return std::nullopt;
  std::optional<QString> done = test ? QStringLiteral("Página de prueba enviada a ") + settings->device.name + u'.'
                                     : QStringLiteral("Configuración de impresión guardada.");
  co_return done;
}

// An unknown id changes nothing. Choosing a printer clears verified, even if it was already the
// selected one.
void PrintingSettingsNotifier::selectPrinter(const QString& id) {
  for (const PosPrinterDevice& printer : state().printers) {
    if (printer.id != id) continue;
    patch([&printer](PrintingSettingsState& s) {
      s.selected = printer;
      s.verified = false;
    });
    return;
  }
}

void PrintingSettingsNotifier::setPaperWidth(int width) {
  patch([width](PrintingSettingsState& s) { s.paperWidth = width; });
}

void PrintingSettingsNotifier::setAutoCut(bool enabled) {
  patch([enabled](PrintingSettingsState& s) { s.autoCut = enabled; });
}

// The state changes before the store, so the new value shows at once. Nothing touches the notifier
// after the wait, so no lifetime check is needed.
QCoro::Task<> PrintingSettingsNotifier::setAutoPrint(bool enabled) {
  patch([enabled](PrintingSettingsState& s) { s.autoPrint = enabled; });
  try {
    co_await PosPrinterService::instance().saveAutoPrint(enabled);
  } catch (...) {
    // A failed store shows nothing; the next refresh shows what is stored.
  }
}

}  // namespace tallora
