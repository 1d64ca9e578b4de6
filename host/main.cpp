// The host program's entry: the application object, the platform backend and the start-up steps.
#include "host/host_application.h"
#include "host/platform/host_platform.h"
#include "host/win_main.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  // The arguments are read again from the process's command line.
  tallora::host::HostApplication application(__argc, __argv);
  const auto platform = tallora::host::createHostPlatform();
  return tallora::host::wWinMain(*platform);
}
#else
int main(int argc, char** argv) {
  tallora::host::HostApplication application(argc, argv);
  const auto platform = tallora::host::createHostPlatform();
  return tallora::host::wWinMain(*platform);
}
#endif
