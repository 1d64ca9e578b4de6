#pragma once

#include "features/billing/invoice/printing/host_pos_printer_channel.h"
#include "host/engine/engine.h"
#include "host/engine/engine_project.h"
#include "platform/engine/engine_binding.h"
#include "platform/engine/host_message_sender.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tallora::testing {

// The binding the test's entry point built, or null before it ran.
inline std::unique_ptr<EngineBinding>& startedBinding() {
  static std::unique_ptr<EngineBinding> binding;
  return binding;
}

// What the app library's entry point does for printing: a binding over the
// engine's C table, and the printer channel installed in the shared service.
inline int startedAppEntry(const TalloraEngineApi* api) {
  startedBinding() = std::make_unique<EngineBinding>(static_cast<QWidget*>(api->view),
                                                     QString::fromUtf8(api->assets_path), WindowController{},
                                                     hostMessageSender(*api));
  installHostPosPrinterChannel(*startedBinding());
  return 0;
}

// The host's engine running that entry point in this process, as the host
// window runs the app library's. The host's own channels are registered on
// `engine->messenger()` by the test, as the host window does.
class StartedApp {
 public:
  StartedApp() {
    engine = host::Engine::start(host::EngineProject(dir.path()), &view, &startedAppEntry);
    started = QTest::qWaitFor([] { return startedBinding() != nullptr; }, 5000);
  }
  ~StartedApp() {
    startedBinding().reset();
    engine.reset();
  }
  StartedApp(const StartedApp&) = delete;
  StartedApp& operator=(const StartedApp&) = delete;

  QTemporaryDir dir;
  QWidget view;
  std::unique_ptr<host::Engine> engine;
  bool started = false;
};

}  // namespace tallora::testing
