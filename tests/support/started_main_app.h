#pragma once

#include "app/app.h"
#include "app/bootstrap.h"
#include "host/engine/engine.h"
#include "host/engine/engine_project.h"
#include "platform/dotenv/dot_env.h"
#include "platform/engine/engine_binding.h"
#include "platform/engine/host_message_sender.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tallora::testing {

// The binding the app's own entry built for the started window, or null before it ran.
inline std::unique_ptr<EngineBinding>& mainAppBinding() {
  static std::unique_ptr<EngineBinding> binding;
  return binding;
}

// What the app library's exported entry point does: a binding over the
// engine's view with the engine's channels and frame report, then the app's
// bootstrap (configuration, window, container, root view).
inline int mainAppEntry(const TalloraEngineApi* api) {
  auto frameReady = [api = *api] { api.frame_ready(api.engine); };
  mainAppBinding() = std::make_unique<EngineBinding>(static_cast<QWidget*>(api->view), QString::fromUtf8(api->assets_path),
                                                     WindowController{}, hostMessageSender(*api), frameReady);
  tallora::main(*mainAppBinding());
  return 0;
}

// The app as the run command starts it, in this process: a top-level window
// whose client area is the engine's view (as the host window lays it out),
// the data folder's ".env" naming the API, and the app's entry point. The app
// builds its own container; tests reach it only through the root view.
// Preferences go to a scratch folder and the secret service is out of reach
// (the session stays in memory), so the user's settings and keyring are never
// touched.
class StartedMainApp {
 public:
  explicit StartedMainApp(const QString& apiBaseUrl, QSize size = {1280, 860}) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tallora-test-bus");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QDir(data.path()).mkpath(QStringLiteral("assets"));
    QFile env(QDir(data.path()).filePath(QStringLiteral("assets/.env")));
    if (env.open(QIODevice::WriteOnly)) env.write("API_BASE_URL=" + apiBaseUrl.toUtf8() + "\n");
    env.close();
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view = new QWidget(window.get());
    view->setObjectName(QStringLiteral("engineView"));
    layout->addWidget(view);
    engine = host::Engine::start(host::EngineProject(data.path()), view, &mainAppEntry);
    started = QTest::qWaitFor([this] { return app() != nullptr; }, 10000);
    if (started) {
      window->resize(size);
      window->activateWindow();
      QApplication::setActiveWindow(window.get());
    }
  }
  ~StartedMainApp() {
    engine.reset();
    window.reset();
    mainAppBinding().reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DotEnv::clear();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  StartedMainApp(const StartedMainApp&) = delete;
  StartedMainApp& operator=(const StartedMainApp&) = delete;

  App* app() const { return mainAppBinding() ? qobject_cast<App*>(mainAppBinding()->rootView()) : nullptr; }

  QTemporaryDir data;
  QTemporaryDir settings;
  std::unique_ptr<QWidget> window;
  QWidget* view = nullptr;
  std::unique_ptr<host::Engine> engine;
  bool started = false;
};

}  // namespace tallora::testing
