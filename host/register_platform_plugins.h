#pragma once

namespace tallora::host {

class Engine;

// Registers the platform plugins with the engine, in their fixed order. Only
// the main window's engine gets them.
void RegisterPlatformPlugins(Engine& engine);

}  // namespace tallora::host
