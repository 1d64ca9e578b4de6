// Runs every test of one executable inside a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeaksChecked = true;
#else
constexpr bool kLeaksChecked = false;
#endif

// Work a case left queued (a continuation, a deleteLater, a reply in flight)
// gets the event loop it would have had from the next case, so it ends
// instead of being reported as leaked at exit: for 200 ms where the leak
// checker runs. Elsewhere nothing reports a leak, and the loop stops at the
// first quiet moment, so each of the many one-case processes exits at once.
void finishQueuedWork() {
  QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
  QElapsedTimer elapsed;
  elapsed.start();
  int quiet = 0;
  while (elapsed.elapsed() < 200) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (events->processEvents(QEventLoop::AllEvents)) {
      quiet = 0;
      continue;
    }
    if (++quiet == 2 && !kLeaksChecked) break;
    QThread::msleep(10);
  }
}

// A folder whose windows are laid out as on a desktop names the screen's
// size in TALLORA_TEST_SCREEN ("1920x1080"): the offscreen screen is 800 px
// wide otherwise, and Qt keeps a popup on the screen, so one that passed the
// edge of a 1366 px window would be moved back by the screen and not be seen.
QByteArray withScreen(const QByteArray& platform, const QTemporaryDir& scratch) {
  const QList<QByteArray> size = qgetenv("TALLORA_TEST_SCREEN").split('x');
  if (platform != "offscreen" || size.size() != 2 || !scratch.isValid()) return platform;
  QFile config(scratch.filePath(QStringLiteral("screen.json")));
  if (!config.open(QIODevice::WriteOnly)) return platform;
  config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": )" + size[0].trimmed() +
               R"(, "height": )" + size[1].trimmed() + R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  config.close();
  return platform + ":configfile=" + QFile::encodeName(config.fileName());
}

}  // namespace

int main(int argc, char** argv) {
  // Every temporary file or folder of this process and of the programs it
  // starts goes into one folder of its own, removed on the way out: a normal
  // end leaves nothing in the system's temporary folder, a killed one leaves
  // only this folder.
  QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tallora-tests-XXXXXX"));
  if (scratch.isValid()) qputenv("TMPDIR", QFile::encodeName(scratch.path()));
  QByteArray platform = qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM");
  platform = withScreen(platform, scratch);
  qputenv("QT_QPA_PLATFORM", platform);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("TalloraTests"));
  QCoreApplication::setApplicationName(QStringLiteral("tallora-tests"));
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  finishQueuedWork();
  return result;
}
