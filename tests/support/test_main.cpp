// Runs every test of one executable inside a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// CTest runs each case in a process of its own: work the case left queued
// (a continuation, a deleteLater) gets the event loop it would have had from
// the next case, so it ends instead of being reported as leaked at exit.
void finishQueuedWork() {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 200) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Every temporary file or folder of this process and of the programs it
  // starts goes into one folder of its own, removed on the way out: a normal
  // end leaves nothing in the system's temporary folder, a killed one leaves
  // only this folder.
  QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tallora-tests-XXXXXX"));
  if (scratch.isValid()) qputenv("TMPDIR", QFile::encodeName(scratch.path()));
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("TalloraTests"));
  QCoreApplication::setApplicationName(QStringLiteral("tallora-tests"));
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  finishQueuedWork();
  return result;
}
