#include "host/console.h"

#include "host/platform/host_platform.h"

#include <iostream>

namespace tallora::host {

void OpenDebugConsole(HostPlatform& platform) {
  if (!platform.allocConsole()) return;
  platform.reopenStdStreamsOnConsole();
  // The C++ streams follow C stdio again. The engine writes every log line
  // through C stdio, so it needs no resynchronisation of its own.
  std::ios::sync_with_stdio(true);
}

}  // namespace tallora::host
