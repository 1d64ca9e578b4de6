#pragma once

#include "core/providers/state_notifier.h"
#include "features/settings/presentation/state/printing_settings_state.h"

#include <QCoroTask>

#include <functional>

namespace tallora {

// The printer card's state and work, through the shared receipt-printer
// service. One lives as long as its card; results that arrive after it was
// disposed are dropped (the stores already made stay made). A refresh does
// not start while one runs, nor a save while one runs; a refresh and a save
// may overlap, the later one applying last. Nothing is stored when a control
// changes, except the automatic-printing flag, which is stored at once.
class PrintingSettingsNotifier final : public StateNotifier<PrintingSettingsState> {
 public:
  explicit PrintingSettingsNotifier(QObject* parent = nullptr);

  // Reloads the saved settings, the host's printers and the auto-print flag.
  QCoro::Task<> refresh();
  // Stores the shown settings and, with `test`, prints the test page on the
  // chosen printer. The message for a snack bar on success, none otherwise
  // (the failure is in the state).
  QCoro::Task<std::optional<QString>> save(bool test);

  void selectPrinter(const QString& id);
  void setPaperWidth(int width);
  void setAutoCut(bool enabled);
  QCoro::Task<> setAutoPrint(bool enabled);

 private:
  void patch(const std::function<void(PrintingSettingsState&)>& change);
};

}  // namespace tallora
