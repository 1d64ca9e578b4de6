// The app library's one exported symbol: the host's engine calls it with the
// view to draw into and its channels. Everything else stays inside the library.
#include "app/bootstrap.h"
#include "core/errors/error_hooks.h"
#include "platform/engine/engine_binding.h"

#include <tallora/engine_abi.h>

#include <QWidget>

namespace {

void deliverReply(const uint8_t* data, size_t size, void* userData) {
  auto* reply = static_cast<tallora::EngineBinding::Reply*>(userData);
  if (data) {
    (*reply)(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  } else {
    (*reply)(std::nullopt);
  }
  delete reply;
}

void reportUiError(const char* message, void*) { tallora::ErrorHooks::reportUi(QString::fromUtf8(message)); }

}  // namespace

extern "C" __attribute__((visibility("default"))) uint32_t tallora_app_abi_version(void) {
  return TALLORA_ENGINE_ABI_VERSION;
}

extern "C" __attribute__((visibility("default"))) int tallora_app_main(const TalloraEngineApi* api) {
  if (!api || api->abi_version != TALLORA_ENGINE_ABI_VERSION || !api->view) return 1;
  auto* view = static_cast<QWidget*>(api->view);

  auto sender = [api = *api](const QString& channel, const QByteArray& message,
                             tallora::EngineBinding::Reply reply) {
    const QByteArray name = channel.toUtf8();
    api.send_platform_message(api.engine, name.constData(), reinterpret_cast<const uint8_t*>(message.constData()),
                              static_cast<size_t>(message.size()), deliverReply,
                              new tallora::EngineBinding::Reply(std::move(reply)));
  };
  auto frameReady = [api = *api] { api.frame_ready(api.engine); };

  // The main window's controller: window 0, no arguments. The binding lives as long as the view.
  auto* binding = new tallora::EngineBinding(view, QString::fromUtf8(api->assets_path),
                                             tallora::WindowController{}, sender, frameReady);
  QObject::connect(view, &QObject::destroyed, [binding] { delete binding; });

  api->set_ui_error_hook(api->engine, reportUiError, nullptr);
  tallora::main(*binding);
  return 0;
}
