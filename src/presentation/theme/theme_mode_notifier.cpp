/*
 * Holds the theme mode as asynchronous state. The constructor starts load(), which fills in the
 * stored choice, while setMode() shows the new mode first and writes it afterwards.
 */
#include "presentation/theme/theme_mode_notifier.h"

#include "core/async/detached.h"
#include "core/providers/ref.h"
#include "core/storage/preferences_service.h"

#include <QPointer>

namespace tallora {

ThemeModeNotifier::ThemeModeNotifier(std::shared_ptr<PreferencesService> preferences)
    : StateNotifier<AsyncValue<ThemeMode>>(AsyncValue<ThemeMode>::loading()), preferences_(std::move(preferences)) {
  runDetached(load());
}

QCoro::Task<> ThemeModeNotifier::load() {
  // The notifier may be gone when the wait ends: `self` turns null then, and the local copy keeps
  // the preferences alive until the call is over.
  const QPointer<ThemeModeNotifier> self(this);
  const auto preferences = preferences_;
  std::optional<QString> stored;
  try {
    stored = co_await preferences->getString(kThemeModePreferenceKey);
  } catch (...) {
    // An unreadable preference means the default.
  }
  // A state that is no longer loading means setMode() ran during the wait; the older stored value
  // must not replace that choice.
  if (!self || isDisposed() || !state().isLoading()) co_return;
  setState(AsyncValue<ThemeMode>::data(themeModeFromName(stored.value_or(QString()))));
}

QCoro::Task<> ThemeModeNotifier::setMode(ThemeMode mode) {
  const QPointer<ThemeModeNotifier> self(this);
  const auto preferences = preferences_;
  const AsyncValue<ThemeMode> previous = state();
  setState(AsyncValue<ThemeMode>::data(mode));
  try {
    co_await preferences->setString(kThemeModePreferenceKey, themeModeName(mode));
  } catch (...) {
    if (self && !isDisposed()) setState(previous);
    throw;
  }
}

// The notifier keeps a preferences gateway of its own, as the settings page
// and the root view share only the notifier.
const Provider<std::shared_ptr<ThemeModeNotifier>> themeModeProvider{
    QStringLiteral("themeModeProvider"),
    [](Ref&) { return std::make_shared<ThemeModeNotifier>(std::make_shared<PreferencesServiceImpl>()); }};

}  // namespace tallora
