#pragma once

namespace tallora::host {

class HostPlatform;

// Opens a console of the program's own and routes stdout and stderr to it.
// Without a console the program simply runs without one.
void OpenDebugConsole(HostPlatform& platform);

}  // namespace tallora::host
