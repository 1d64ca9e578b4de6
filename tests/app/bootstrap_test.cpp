/*
 * Runs the app's startup against a plain widget and a temporary asset folder, then checks which
 * root view the engine ends up with and what was logged. The fixture writes a usable .env before
 * each of its tests; a test that needs a missing or unusable one removes or overwrites it before
 * starting. The window's id and arguments go in through the EngineBinding and decide between the
 * main window and the customer display. The updater tests at the end use no fixture and check how
 * the service translates its client's answers and failures.
 */
#include "app/app.h"
#include "app/bootstrap.h"
#include "app/startup_error_view.h"
#include "core/updater/patch_updater_service.h"
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"
#include "platform/dotenv/dot_env.h"
#include "platform/engine/engine_binding.h"
#include "support/log_capture.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::LogCapture;

// The line of 60 "=" signs that the customer display logs above and below its banner.
const QString kRule(60, u'=');

class BootstrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(assets.isValid());
    writeEnv("API_BASE_URL=http://127.0.0.1:1\n");
  }
  void TearDown() override { DotEnv::clear(); }

  // Opening with WriteOnly truncates, so the text replaces what SetUp wrote. The file is flushed
  // and closed when it goes out of scope. A failed ASSERT_TRUE leaves only this helper, not the
  // test that called it.
  void writeEnv(const QByteArray& text) {
    QFile file(assets.filePath(".env"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // std::nullopt stands for an engine without the multi-window service. The binding points at the
  // fixture's view, so it must be gone before the fixture is; the tests keep it in a local.
  std::unique_ptr<EngineBinding> binding(std::optional<WindowController> window) {
    return std::make_unique<EngineBinding>(&view, assets.path(), std::move(window));
  }

  QTemporaryDir assets;
  QWidget view;
};

TEST_F(BootstrapTest, WindowArgumentsDecideWhichEngineThisIs) {
  // Blank arguments log nothing at all. Text that does not parse is logged, then reported as a
  // failed detection, and still means the main window. The type has to match exactly: upper case
  // or the number 5 is no customer display, and no error either.
  const struct {
    const char* arguments;
    bool display;
    QStringList expectedLines;
  } cases[] = {
      {"   ", false, {}},
      {"[1,2]", false, {"[BOOTSTRAP] Window arguments: [1,2]"}},
      {"not json",
       false,
       {"[BOOTSTRAP] Window arguments: not json", "[BOOTSTRAP] Engine principal detectado.",
        "[BOOTSTRAP] Secondary window detection: "}},
      {R"({"type":"POS_CUSTOMER_DISPLAY"})", false,
       {R"([BOOTSTRAP] Window arguments: {"type":"POS_CUSTOMER_DISPLAY"})"}},
      {R"({"type":5})", false, {R"([BOOTSTRAP] Window arguments: {"type":5})"}},
      {R"({"type":"pos_customer_display"})",
       true,
       {R"([BOOTSTRAP] Window arguments: {"type":"pos_customer_display"})", kRule,
        "[CUSTOMER DISPLAY] Motor secundario detectado", "[CUSTOMER DISPLAY] Window ID: 7",
        "[CUSTOMER DISPLAY] Type: pos_customer_display", "", kRule,
        "[CUSTOMER DISPLAY] Vista raíz iniciada correctamente"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Drops what an earlier case may have loaded, so each case starts without configuration.
    DotEnv::clear();
    auto engine = binding(WindowController{7, QString::fromUtf8(c.arguments)});
    // Created after the binding, so only lines logged by the call itself are counted.
    LogCapture log;
    const bool display = QCoro::waitFor(_tryBootstrapSecondaryWindow(*engine));
    EXPECT_EQ(display, c.display);
    // Fatal on purpose: the loop below indexes the log by the expected count and would run past
    // the end of a shorter one.
    ASSERT_EQ(log.lines().size(), c.expectedLines.size()) << log.lines().join('\n').toStdString();
    for (qsizetype i = 0; i < c.expectedLines.size(); ++i) {
      // An empty expectation stands for a line whose wording is free; a prefix for a detail that varies.
      EXPECT_TRUE(log.lines()[i].startsWith(c.expectedLines[i])) << log.lines()[i].toStdString();
    }
    EXPECT_EQ(qobject_cast<PosCustomerDisplayPage*>(engine->rootView()) != nullptr, c.display);
  }
}

TEST_F(BootstrapTest, CustomerDisplayWithoutConfigurationFallsBackToMainWindow) {
  // The arguments do name the customer display, but without its configuration the detection fails,
  // returns false and logs the reason.
  QFile::remove(assets.filePath(".env"));
  auto engine = binding(WindowController{2, R"({"type":"pos_customer_display"})"});
  LogCapture log;
  EXPECT_FALSE(QCoro::waitFor(_tryBootstrapSecondaryWindow(*engine)));
  EXPECT_TRUE(log.contains("[BOOTSTRAP] Engine principal detectado."));
  EXPECT_TRUE(log.contains("[BOOTSTRAP] Secondary window detection: No se pudo leer el archivo de configuración"));
}

TEST_F(BootstrapTest, MissingMultiWindowServiceMeansMainWindow) {
  auto engine = binding(std::nullopt);
  LogCapture log;
  EXPECT_FALSE(QCoro::waitFor(_tryBootstrapSecondaryWindow(*engine)));
  // value(0) gives an empty string when nothing was logged, so the test fails instead of reading
  // out of range.
  EXPECT_EQ(log.lines().value(0), "[BOOTSTRAP] Engine principal detectado.");
}

TEST_F(BootstrapTest, MainWindowGetsItsOptionsAndTheRootView) {
  auto engine = binding(WindowController{});
  QCoro::waitFor(bootstrap(*engine));
  EXPECT_TRUE(qobject_cast<App*>(engine->rootView()));
  EXPECT_EQ(view.windowTitle(), "Tallora");
  EXPECT_EQ(view.minimumSize(), QSize(1280, 800));
  EXPECT_TRUE(view.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(view.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(view.isVisible());
  // Qt's own dialogs speak Spanish.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
}

TEST_F(BootstrapTest, MissingConfigurationShowsAnErrorWindowAndTheZoneLogsIt) {
  QFile::remove(assets.filePath(".env"));
  auto engine = binding(WindowController{});
  LogCapture log;
  // The namespace's own main, which takes the binding, not the program's entry point. It reports a
  // startup failure through the log and the error view, so nothing is thrown into the test.
  main(*engine);
  // Runs what startup left on the event loop before the results are checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(qobject_cast<StartupErrorView*>(engine->rootView()));
  EXPECT_TRUE(log.contains("[FATAL][ZONE] No se pudo leer el archivo de configuración"));
  // The main window's minimum size was not applied to the error window.
  EXPECT_FALSE(view.minimumSize() == QSize(1280, 800));
}

TEST_F(BootstrapTest, UnusableConfigurationShowsAnErrorWindowToo) {
  // The file can be read but the value is only spaces, which counts as not configured; hence a
  // different message from the missing file's.
  writeEnv("API_BASE_URL=   \n");
  auto engine = binding(WindowController{});
  LogCapture log;
  main(*engine);
  QCoreApplication::processEvents();
  EXPECT_TRUE(qobject_cast<StartupErrorView*>(engine->rootView()));
  EXPECT_TRUE(log.contains("[FATAL][ZONE] Bad state: API_BASE_URL no está configurado en el archivo .env."));
}

TEST(PatchUpdaterServiceTest, InactiveUpdaterReportsUnavailable) {
  PatchUpdaterService service(std::make_shared<DesktopUpdaterClient>());
  LogCapture log;
  QCoro::waitFor(service.checkOnStartup());
  // The whole log is compared, so the check must write exactly this one line.
  EXPECT_EQ(log.lines(), QStringList{"[UPDATER] available=false status=PatchUpdateStatus.unavailable patch=null"});
}

// The service holds the same object as the test, so changing these fields between calls changes
// its next answer.
class ScriptedUpdater : public UpdaterClient {
 public:
  std::optional<bool> available = true;
  UpdaterTrackStatus status = UpdaterTrackStatus::outdated;
  bool failPatch = false;

  std::optional<bool> isAvailable() const override { return available; }
  QCoro::Task<UpdaterTrackStatus> checkForUpdate(const QString&) override { co_return status; }
  QCoro::Task<std::optional<int>> readCurrentPatch() override {
    // Thrown inside a coroutine, so the exception is kept in the task and surfaces where the
    // service awaits it, not at the call.
    if (failPatch) throw std::runtime_error("disk");
    co_return 3;
  }
};

TEST(PatchUpdaterServiceTest, MapsTheClientAndSwallowsItsFailures) {
  auto client = std::make_shared<ScriptedUpdater>();
  PatchUpdaterService service(client);
  // The names differ between the two sides: a client that is "outdated" means a patch is
  // "available". Both "unavailable" and "unknown" become unavailable.
  const std::pair<UpdaterTrackStatus, PatchUpdateStatus> table[] = {
      {UpdaterTrackStatus::upToDate, PatchUpdateStatus::upToDate},
      {UpdaterTrackStatus::outdated, PatchUpdateStatus::available},
      {UpdaterTrackStatus::restartRequired, PatchUpdateStatus::restartRequired},
      {UpdaterTrackStatus::unavailable, PatchUpdateStatus::unavailable},
      {UpdaterTrackStatus::unknown, PatchUpdateStatus::unavailable},
  };
  for (const auto& [from, to] : table) {
    // One service goes through every row, so it has to ask the client again on each call.
    client->status = from;
    EXPECT_EQ(QCoro::waitFor(service.checkForUpdate()), to);
  }
  EXPECT_EQ(QCoro::waitFor(service.currentPatchNumber()), 3);
  client->failPatch = true;
  // The client's exception turns into an empty result, not an error for the caller.
  EXPECT_EQ(QCoro::waitFor(service.currentPatchNumber()), std::nullopt);
  client->available = std::nullopt;  // not yet determined counts as unavailable
  EXPECT_FALSE(service.isAvailable());
  EXPECT_EQ(QCoro::waitFor(service.checkForUpdate()), PatchUpdateStatus::unavailable);
}

}  // namespace
}  // namespace tallora
