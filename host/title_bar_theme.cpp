/*
 * Maps the system's theme value to the title bar: 0 gives dark, any other value light.
 */
#include "host/title_bar_theme.h"

namespace tallora::host {

void ApplySystemTitleBarTheme(HostPlatform& platform, NativeWindow window) {
  const auto lightTheme = platform.appsUseLightTheme();
  if (!lightTheme) return;
  platform.setDarkTitleBar(window, *lightTheme == 0);
}

}  // namespace tallora::host
