/*
 * Takes the program from start to exit code: console and apartment come first, then the project
 * with its arguments, then the window built from it, and the message loop runs until it returns
 * the code.
 */
#include "host/win_main.h"

#include "host/command_line.h"
#include "host/console.h"
#include "host/engine/engine_project.h"
#include "host/host_window.h"
#include "host/platform/host_platform.h"
#include "src/core/logging/debug_console.h"

#include <memory>

namespace tallora::host {

int wWinMain(HostPlatform& platform) {
  if (!platform.attachParentConsole() && platform.debuggerPresent()) OpenDebugConsole(platform);
  platform.initializeApartment();

  EngineProject project(QStringLiteral("data"));
  project.setEntrypointArguments(ReadCommandLineArguments(platform));

  auto window = std::make_unique<HostWindow>(platform, project);
  if (!window->CreateNativeWindow(QStringLiteral("tallora_app"), Point{10, 10}, Size{1280, 720})) {
    debugLog(QStringLiteral("tallora_app: no se pudo crear la ventana principal; la app debe estar en ") +
             project.appLibraryPath());
    return 1;
  }
  // Set only once creation has succeeded; from here on, destroying this window posts quit code 0,
  // which ends the loop below.
  window->SetQuitWhenClosed(true);

  const int exitCode = platform.runMessageLoop();

  platform.uninitializeApartment();
  window.reset();
  return exitCode;
}

}  // namespace tallora::host
