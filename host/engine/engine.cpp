/*
 * Loads the app library, checks its interface version and runs its C entry point with a table of
 * callbacks. create resolves the symbols and hands over to start, which posts run to the event
 * loop. The app calls back through static functions that receive the engine as a plain pointer,
 * and live checks it against a process-wide set before it is used. Messages go on to the
 * messenger, errors to UiErrorRelay, and a finished frame releases the one waiting frame callback.
 */
#include "host/engine/engine.h"

#include "host/engine/engine_project.h"
#include "host/engine/ui_error_relay.h"
#include "src/core/logging/debug_console.h"

#include <QFileInfo>
#include <QLibrary>
#include <QSet>
#include <QTimer>

namespace tallora::host {
namespace {

// The engines the app may still call into; a call for any other pointer is dropped.
QSet<void*>& liveEngines() {
  // Holds addresses only and owns nothing. A lookup compares the pointer without following it, so
  // even the address of a deleted engine can be tested.
  static QSet<void*> engines;
  return engines;
}

}  // namespace

std::unique_ptr<Engine> Engine::create(const EngineProject& project, QWidget* view) {
  const QString path = project.appLibraryPath();
  if (!view) return nullptr;
  if (!QFileInfo::exists(path)) {
    debugLog(QStringLiteral("[ENGINE] No se encontró la biblioteca de la app: ") + path);
    return nullptr;
  }
  // Loaded for the life of the process: code of the library may still be referenced after the engine goes.
  QLibrary library(path);
  // Its exported symbols global: the app's modules, loaded later, build on them.
  library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
  if (!library.load()) {
    debugLog(QStringLiteral("[ENGINE] No se pudo cargar la biblioteca de la app: ") + library.errorString());
    return nullptr;
  }
  const auto version = reinterpret_cast<TalloraAppAbiVersionFn>(library.resolve(TALLORA_APP_ABI_VERSION_SYMBOL));
  const auto entry = reinterpret_cast<TalloraAppEntryFn>(library.resolve(TALLORA_APP_ENTRY_SYMBOL));
  // resolve gives null for a missing symbol, so both are checked before either is called.
  if (!version || !entry) {
    debugLog(QStringLiteral("[ENGINE] La biblioteca de la app no exporta su punto de entrada: ") + path);
    return nullptr;
  }
  // Compared before the entry point sees the callback table, whose layout both sides must agree
  // on.
  if (version() != TALLORA_ENGINE_ABI_VERSION) {
    debugLog(QStringLiteral("[ENGINE] La biblioteca de la app usa la interfaz %1; el programa usa la %2.")
                 .arg(version())
                 .arg(TALLORA_ENGINE_ABI_VERSION));
    return nullptr;
  }
  return start(project, view, entry);
}

std::unique_ptr<Engine> Engine::start(const EngineProject& project, QWidget* view, TalloraAppEntryFn entry) {
  if (!view || !entry) return nullptr;
  std::unique_ptr<Engine> engine(new Engine(project, view, entry));
  // The delay lets the caller register plugins and callbacks before the app runs. With lifetime_
  // as context, the call is dropped if the engine is destroyed first, so the raw pointer is never
  // used too late.
  QTimer::singleShot(0, &engine->lifetime_, [raw = engine.get()] { raw->run(); });
  return engine;
}

Engine::Engine(const EngineProject& project, QWidget* view, TalloraAppEntryFn entry)
    : view_(view),
      entry_(entry),
      assetsPath_(project.assetsPath().toUtf8()),
      arguments_(project.entrypointArguments()) {
  // argv_ and api_ point into this object's own strings and vectors, so arguments_, argv_ and
  // assetsPath_ must not change once the table is filled. Two arguments give argc 2 and exactly
  // two pointers, with no null pointer after them.
  for (const std::string& argument : arguments_) argv_.push_back(argument.c_str());
  api_.abi_version = TALLORA_ENGINE_ABI_VERSION;
  api_.engine = this;
  api_.view = view;
  api_.assets_path = assetsPath_.constData();
  api_.argc = static_cast<int>(argv_.size());
  api_.argv = argv_.data();
  api_.send_platform_message = &Engine::sendPlatformMessage;
  api_.set_ui_error_hook = &Engine::setUiErrorHook;
  api_.frame_ready = &Engine::frameReady;
  liveEngines().insert(this);
}

Engine::~Engine() {
  // Comes first, while the members still exist: whatever their destruction sets off finds no live
  // engine and is dropped.
  liveEngines().remove(this);
  UiErrorRelay::clearHook(this);
}

PluginRegistrar& Engine::pluginRegistrar(const QString& key) {
  // The lookup inserts an empty pointer for a new key, filled just below. A known key skips that
  // step, so it returns the same registrar and appears once in pluginOrder_.
  auto& registrar = registrars_[key];
  if (!registrar) {
    registrar = std::make_unique<PluginRegistrar>(key, messenger_, view_);
    pluginOrder_.append(key);
  }
  return *registrar;
}

// There is one slot: a new callback replaces one that still waits.
void Engine::setNextFrameCallback(std::function<void()> callback) { nextFrame_ = std::move(callback); }

void Engine::scheduleFrame() {
  if (view_) view_->update();
  // Before its first frame the app reports the frame itself; after it, the repaint is the next frame.
  if (producedFrame_) QTimer::singleShot(0, &lifetime_, [this] { runNextFrameCallback(); });
}

void Engine::reloadSystemFonts() {
  // Qt reads the system's fonts itself; the view only has to draw again with them.
  if (view_) view_->update();
}

void Engine::run() {
  int code = 0;
  try {
    // Zero means the app started. An exception becomes -1, so it takes the same path as a refusal
    // by code.
    code = entry_(&api_);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("[ENGINE] El punto de entrada de la app falló: ") + QString::fromUtf8(error.what()));
    code = -1;
  } catch (...) {
    debugLog(QStringLiteral("[ENGINE] El punto de entrada de la app falló."));
    code = -1;
  }
  if (code == 0) return;
  debugLog(QStringLiteral("[ENGINE] La app no pudo arrancar (código %1).").arg(code));
  if (startFailed_) startFailed_(code);
}

void Engine::onFrameReady() {
  // Set before the callback runs, so a scheduleFrame made inside it already takes the timer path.
  producedFrame_ = true;
  runNextFrameCallback();
}

void Engine::runNextFrameCallback() {
  // The slot is emptied before the call, so a callback that sets another one leaves it waiting for
  // the next frame instead of losing it.
  if (auto callback = std::exchange(nextFrame_, {})) callback();
}

Engine* Engine::live(void* engine) { return liveEngines().contains(engine) ? static_cast<Engine*>(engine) : nullptr; }

void Engine::sendPlatformMessage(void* engine, const char* channel, const uint8_t* data, size_t size,
                                 TalloraReplyFn reply, void* userData) {
  Engine* self = live(engine);
  if (!self || !channel) {
    // A null pointer with size 0 is how the app sees "not implemented".
    if (reply) reply(nullptr, 0, userData);
    return;
  }
  // Copies the bytes, so the app's buffer need not outlive this call; null data counts as an empty
  // message whatever the size.
  const QByteArray message(reinterpret_cast<const char*>(data), data ? static_cast<qsizetype>(size) : 0);
  self->messenger_.send(
      QString::fromUtf8(channel), message, [engine, reply, userData](std::optional<QByteArray> answer) {
        // An answer that comes after the engine is gone has no app left to read it.
        if (!reply || !live(engine)) return;
        if (answer) {
          // The bytes are valid only during this call. An empty answer also has size 0, but its
          // pointer is not null, which tells it from "not implemented".
          reply(reinterpret_cast<const uint8_t*>(answer->constData()), static_cast<size_t>(answer->size()), userData);
        } else {
          reply(nullptr, 0, userData);
        }
      });
}

void Engine::setUiErrorHook(void* engine, TalloraErrorFn hook, void* userData) {
  Engine* self = live(engine);
  if (!self) return;
  if (!hook) {
    UiErrorRelay::clearHook(self);
    return;
  }
  // The UTF-8 text is a temporary that lasts until the hook returns, so a hook that needs it later
  // must copy it.
  UiErrorRelay::setHook(self, [hook, userData](const QString& error) { hook(error.toUtf8().constData(), userData); });
}

void Engine::frameReady(void* engine) {
  if (Engine* self = live(engine)) self->onFrameReady();
}

}  // namespace tallora::host
