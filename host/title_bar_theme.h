#pragma once

#include "host/platform/host_platform.h"

namespace tallora::host {

// Gives the window a dark title bar when the system's apps use the dark theme
// and a light one otherwise; when the setting cannot be read, nothing changes.
void ApplySystemTitleBarTheme(HostPlatform& platform, NativeWindow window);

}  // namespace tallora::host
