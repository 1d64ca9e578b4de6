#include "host/engine/ui_error_relay.h"
#include "host/host_window.h"
#include "host/platform/linux/linux_host_platform.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace tallora::host {
namespace {

// The app library writes its log lines to stderr from its own copy of the
// debug console, so they are read from the file descriptor.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    file_.open();
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(file_.handle(), STDERR_FILENO);
  }
  ~StderrCapture() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

  QString text() {
    std::fflush(stderr);
    QFile file(file_.fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

 private:
  QTemporaryFile file_;
  int saved_ = -1;
};

// The data folder of the build: beside tallora_app, one level above the tests.
QString builtDataFolder() {
  const QByteArray buildDir = qgetenv("TALLORA_BUILD_DIR");
  const QDir root(buildDir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/..")
                                     : QString::fromLocal8Bit(buildDir));
  return root.absoluteFilePath(QStringLiteral("data"));
}

const Point kOrigin{10, 10};
const Size kSize{1280, 720};

TEST(HostWindowTest, RunsTheBuiltAppAndShowsTheWindowAfterItsFirstFrame) {
  ASSERT_TRUE(QFile::exists(builtDataFolder() + QStringLiteral("/libapp.so"))) << builtDataFolder().toStdString();
  StderrCapture stderrCapture;
  LinuxHostPlatform platform;
  EngineProject project(builtDataFolder());
  project.setEntrypointArguments({"--perfil", "caja 2"});
  HostWindow window(platform, project);

  ASSERT_TRUE(window.CreateNativeWindow(QStringLiteral("tallora_app"), kOrigin, kSize));
  QWidget* top = LinuxHostPlatform::widgetOf(window.GetHandle());
  ASSERT_NE(top, nullptr);
  Engine* engine = window.viewController()->engine();
  ASSERT_NE(engine, nullptr);
  EXPECT_FALSE(top->isVisible());
  EXPECT_FALSE(engine->hasProducedFrame());
  EXPECT_EQ(engine->registeredPlugins().size(), 13);

  ASSERT_TRUE(QTest::qWaitFor([&] { return engine->hasProducedFrame(); }, 10000));
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(top->windowTitle(), QStringLiteral("Tallora"));
  EXPECT_EQ(top->minimumSize(), QSize(1280, 800));
  EXPECT_TRUE(top->windowFlags().testFlag(Qt::FramelessWindowHint));
  QWidget* view = window.viewController()->view()->widget();
  EXPECT_EQ(view->parentWidget(), top);
  EXPECT_EQ(view->geometry(), top->rect());

  // After the first frame a forced redraw is the next frame: a waiting callback runs once, on the next turn.
  top->hide();
  int callbacks = 0;
  engine->setNextFrameCallback([&] {
    ++callbacks;
    window.ShowNormal();
  });
  window.viewController()->forceRedraw();
  EXPECT_EQ(callbacks, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return callbacks == 1; }, 10000));
  EXPECT_TRUE(top->isVisible());
  window.viewController()->forceRedraw();
  QCoreApplication::processEvents();
  EXPECT_EQ(callbacks, 1);

  // A failure that escapes an event handler reaches the hook the app installed.
  UiErrorRelay::report(QStringLiteral("fallo de prueba"));
  const QString log = stderrCapture.text();
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATER] available=false status=PatchUpdateStatus.unavailable patch=null")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("[FATAL][UI] fallo de prueba"))) << log.toStdString();

  // Closing the window tears the engine down and ends the loop.
  window.SetQuitWhenClosed(true);
  top->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.GetHandle(); }, 10000));
  EXPECT_EQ(window.viewController(), nullptr);
}

TEST(HostWindowTest, WithoutTheAppLibraryThereIsNoEngineAndNoWindow) {
  tallora::testing::LogCapture logs;
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const EngineProject project(data.path());

  ViewController controller(1280, 720, project);
  EXPECT_EQ(controller.engine(), nullptr);
  EXPECT_EQ(controller.view(), nullptr);
  EXPECT_TRUE(logs.contains(QStringLiteral("No se encontró la biblioteca de la app")));

  LinuxHostPlatform platform;
  HostWindow window(platform, project);
  EXPECT_FALSE(window.CreateNativeWindow(QStringLiteral("tallora_app"), kOrigin, kSize));
}

TEST(HostWindowTest, ALibraryWithoutTheEntryPointIsRefused) {
  tallora::testing::LogCapture logs;
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  // Any shared library that is not the app: zlib, which Qt already needs.
  const QString zlib = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");
  if (!QFile::exists(zlib)) GTEST_SKIP() << "zlib not found at " << zlib.toStdString();
  ASSERT_TRUE(QFile::copy(zlib, data.filePath(QStringLiteral("libapp.so"))));

  ViewController controller(1280, 720, EngineProject(data.path()));
  EXPECT_EQ(controller.engine(), nullptr);
  EXPECT_TRUE(logs.contains(QStringLiteral("no exporta su punto de entrada")));
}

}  // namespace
}  // namespace tallora::host
