#pragma once

#include "core/providers/async_value.h"
#include "core/providers/provider.h"
#include "core/providers/state_notifier.h"
#include "presentation/theme/theme_mode.h"

#include <QCoroTask>

#include <memory>

namespace tallora {

class PreferencesService;

// The user's theme mode, loaded from and saved to the preferences. While it
// loads the system mode applies.
class ThemeModeNotifier final : public StateNotifier<AsyncValue<ThemeMode>> {
 public:
  explicit ThemeModeNotifier(std::shared_ptr<PreferencesService> preferences);

  ThemeMode mode() const { return state().value().value_or(ThemeMode::system); }

  // Switches at once and stores the choice; a failed write puts the previous
  // mode back and passes the error on.
  QCoro::Task<> setMode(ThemeMode mode);

 private:
  QCoro::Task<> load();

  std::shared_ptr<PreferencesService> preferences_;
};

extern const Provider<std::shared_ptr<ThemeModeNotifier>> themeModeProvider;

}  // namespace tallora
