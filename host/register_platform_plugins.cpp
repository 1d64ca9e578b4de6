/*
 * Walks a constant table and asks the engine for a registrar under each key, passing it to that
 * row's function. The rows all share one function that does nothing, so requesting the registrars
 * is the whole effect.
 */
#include "host/register_platform_plugins.h"

#include "host/engine/engine.h"

#include <array>

namespace tallora::host {
namespace {

using PluginRegistrationFunction = void (*)(PluginRegistrar& registrar);

struct PlatformPlugin {
  const char* registrationKey;
  PluginRegistrationFunction registerWithRegistrar;
};

// On this system the app library serves these plugins' calls itself (Qt
// classes in-process); registering only claims the key for the engine.
void ServedInProcess(PluginRegistrar&) {}

// Rows register from top to bottom. The size is part of the type: more than 13 rows do not
// compile, and with fewer the spare rows hold null pointers that the loop would use.
constexpr std::array<PlatformPlugin, 13> kPlatformPlugins{{
    {"NetworkConnectivityPlugin", &ServedInProcess},
    {"MultiWindowPlugin", &ServedInProcess},
    {"FileSaverPlugin", &ServedInProcess},
    {"SecureStoragePlugin", &ServedInProcess},
    {"TextToSpeechPlugin", &ServedInProcess},
    {"LocalAuthPlugin", &ServedInProcess},
    {"PermissionHandlerPlugin", &ServedInProcess},
    {"PrintingPlugin", &ServedInProcess},
    {"ScreenRetrieverPlugin", &ServedInProcess},
    {"SharePlugin", &ServedInProcess},
    {"SpeechToTextPlugin", &ServedInProcess},
    {"UrlLauncherPlugin", &ServedInProcess},
    {"WindowManagerPlugin", &ServedInProcess},
}};

}  // namespace

void RegisterPlatformPlugins(Engine& engine) {
  for (const PlatformPlugin& plugin : kPlatformPlugins) {
    plugin.registerWithRegistrar(engine.pluginRegistrar(QString::fromLatin1(plugin.registrationKey)));
  }
}

}  // namespace tallora::host
