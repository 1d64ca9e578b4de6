// The app library's one exported symbol: the host's engine calls it with the
// view to draw into and its channels. Everything else stays inside the library.
#include "app/bootstrap.h"
#include "core/errors/error_hooks.h"
#include "platform/engine/engine_binding.h"
#include "platform/engine/host_message_sender.h"

#include <tallora/engine_abi.h>

#include <QWidget>

namespace {

void reportUiError(const char* message, void*) { tallora::ErrorHooks::reportUi(QString::fromUtf8(message)); }

}  // namespace

extern "C" __attribute__((visibility("default"))) uint32_t tallora_app_abi_version(void) {
  return TALLORA_ENGINE_ABI_VERSION;
}

extern "C" __attribute__((visibility("default"))) int tallora_app_main(const TalloraEngineApi* api) {
  if (!api || api->abi_version != TALLORA_ENGINE_ABI_VERSION || !api->view) return 1;
  auto* view = static_cast<QWidget*>(api->view);

  auto frameReady = [api = *api] { api.frame_ready(api.engine); };

  // The main window's controller: window 0, no arguments. The binding lives as long as the view.
  auto* binding = new tallora::EngineBinding(view, QString::fromUtf8(api->assets_path),
                                             tallora::WindowController{}, tallora::hostMessageSender(*api), frameReady);
  // The program's own arguments reach the app: a recovery link the desktop opened it with.
  QStringList arguments;
  for (int i = 0; i < api->argc; ++i) {
    if (api->argv && api->argv[i]) arguments << QString::fromUtf8(api->argv[i]);
  }
  binding->setEntryArguments(std::move(arguments));
  QObject::connect(view, &QObject::destroyed, [binding] { delete binding; });

  api->set_ui_error_hook(api->engine, reportUiError, nullptr);
  tallora::main(*binding);
  return 0;
}
