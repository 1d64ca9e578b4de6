#pragma once

namespace tallora::host {

class HostPlatform;

// The program's start-up: console, project from the "data" folder beside the
// program, main window, message loop. Returns the exit code: 0 after a normal
// run, 1 when the main window cannot be created or the app cannot start.
int wWinMain(HostPlatform& platform);

}  // namespace tallora::host
