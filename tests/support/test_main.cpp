// Runs every test of one executable inside a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("TalloraTests"));
  QCoreApplication::setApplicationName(QStringLiteral("tallora-tests"));
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  finishQueuedWork();
  return result;
}
