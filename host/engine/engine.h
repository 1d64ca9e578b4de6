#pragma once

#include "host/engine/binary_messenger.h"
#include "host/engine/plugin_registrar.h"

#include <tallora/engine_abi.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tallora::host {

class EngineProject;

// Runs the app library inside a view. The library is loaded at run time with
// QLibrary (the program never links it) and driven through its C entry point,
// which gets the view, the assets folder, the entry arguments and the engine's
// callbacks (messages, error hook, first frame).
class Engine {
 public:
  // Loads the app library and checks that it exports a matching entry point;
  // null, with the reason logged, when it cannot run. The entry point itself
  // runs on the next turn of the event loop, as an engine starts its app.
  static std::unique_ptr<Engine> create(const EngineProject& project, QWidget* view);
  // Runs an entry point already in the process (the library's once resolved,
  // or a test's own) on the next turn of the event loop.
  static std::unique_ptr<Engine> start(const EngineProject& project, QWidget* view, TalloraAppEntryFn entry);

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The registrar for a plugin's key, created on first use.
  PluginRegistrar& pluginRegistrar(const QString& key);
  // Keys in the order their plugins registered.
  const QStringList& registeredPlugins() const { return pluginOrder_; }

  BinaryMessenger& messenger() { return messenger_; }

  // Runs `callback` once, after the next frame the app produces.
  void setNextFrameCallback(std::function<void()> callback);
  // Redraws the view; a frame callback that waits runs after it.
  void scheduleFrame();
  bool hasProducedFrame() const { return producedFrame_; }

  // Called with the code when the app's entry point refuses to start.
  void setStartFailedCallback(std::function<void(int code)> callback) { startFailed_ = std::move(callback); }

  void reloadSystemFonts();

 private:
  Engine(const EngineProject& project, QWidget* view, TalloraAppEntryFn entry);

  void run();
  void onFrameReady();
  void runNextFrameCallback();

  static Engine* live(void* engine);
  static void sendPlatformMessage(void* engine, const char* channel, const uint8_t* data, size_t size,
                                  TalloraReplyFn reply, void* userData);
  static void setUiErrorHook(void* engine, TalloraErrorFn hook, void* userData);
  static void frameReady(void* engine);

  QPointer<QWidget> view_;
  TalloraAppEntryFn entry_;
  QByteArray assetsPath_;
  std::vector<std::string> arguments_;
  std::vector<const char*> argv_;
  TalloraEngineApi api_{};
  BinaryMessenger messenger_;
  std::map<QString, std::unique_ptr<PluginRegistrar>> registrars_;
  QStringList pluginOrder_;
  std::function<void()> nextFrame_;
  std::function<void(int)> startFailed_;
  bool producedFrame_ = false;
  // Work posted to the event loop dies with the engine.
  QObject lifetime_;
};

}  // namespace tallora::host
