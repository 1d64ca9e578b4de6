// The main window has no system title bar, and still keeps a resize frame:
// the band along its border shows resize cursors and hands a press to the system.
#include "platform/window_manager/window_manager.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Checks the resize frame first as plain arithmetic, mapping points of a window to edges and edges
// to cursors, and then on a shown frameless window driven by mouse events. The second test watches
// both possible receivers of a press, the manager's resizeStarted signal and the button that fills
// the window: in the band only the first may react. Its steps build on one another, because the
// two spies count through the whole test and later expectations are running totals.
TEST(WindowResize, TheBorderBandNamesTheEdgesItResizes) {
  const QSize size(1280, 800);
  struct Case {
    QPoint at;
    Qt::Edges edges;
  };
  // Coordinates start at zero, so the last column of a window 1280 wide is 1279 and x = 1280
  // already lies outside, with no edge. The band excludes its own width: x = resizeBorder is the
  // first column that no longer counts as the left edge.
  const QList<Case> cases{
      {{640, 400}, {}},
      {{WindowManager::resizeBorder, 400}, {}},
      {{0, 400}, Qt::LeftEdge},
      {{1279, 400}, Qt::RightEdge},
      {{640, 0}, Qt::TopEdge},
      {{640, 799}, Qt::BottomEdge},
      {{0, 0}, Qt::TopEdge | Qt::LeftEdge},
      {{1279, 799}, Qt::BottomEdge | Qt::RightEdge},
      {{1276, 10}, Qt::TopEdge | Qt::RightEdge},  // near the corner along the right edge
      {{10, 797}, Qt::BottomEdge | Qt::LeftEdge},
      {{1280, 400}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowManager::resizeEdgesAt(c.at, size), c.edges) << c.at.x() << "," << c.at.y();
  }
  EXPECT_EQ(WindowManager::resizeCursorFor(Qt::LeftEdge), Qt::SizeHorCursor);
  EXPECT_EQ(WindowManager::resizeCursorFor(Qt::BottomEdge), Qt::SizeVerCursor);
  EXPECT_EQ(WindowManager::resizeCursorFor(Qt::TopEdge | Qt::LeftEdge), Qt::SizeFDiagCursor);
  EXPECT_EQ(WindowManager::resizeCursorFor(Qt::TopEdge | Qt::RightEdge), Qt::SizeBDiagCursor);
}

TEST(WindowResize, AFramelessWindowResizesFromItsBorderAndThePageUnderItSeesNothing) {
  QWidget top;
  auto* page = new QPushButton(&top);
  page->setCursor(Qt::PointingHandCursor);
  auto* layout = new QVBoxLayout(&top);
  // Without margins the button also lies under the band, so a press that the manager let through
  // would show up in presses.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page);
  WindowManager manager(page, &top);
  const WindowOptions options{.size = QSize(900, 600), .titleBarStyle = TitleBarStyle::hidden};
  testing::awaitTask(manager.waitUntilReadyToShow(options));
  manager.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  QWindow* window = top.windowHandle();
  ASSERT_TRUE(window);
  QSignalSpy resizes(&manager, &WindowManager::resizeStarted);
  QSignalSpy presses(page, &QPushButton::pressed);

  QTest::mouseMove(window, QPoint(450, 300));
  QTest::mouseMove(window, QPoint(899, 300));
  EXPECT_EQ(window->cursor().shape(), Qt::SizeHorCursor);
  QTest::mouseMove(window, QPoint(899, 599));
  EXPECT_EQ(window->cursor().shape(), Qt::SizeFDiagCursor);
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(899, 599));
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(899, 599));
  // Fatal on a mismatch, because first() on the next line needs an entry.
  ASSERT_EQ(resizes.size(), 1);
  EXPECT_EQ(resizes.first().first().value<Qt::Edges>(), Qt::BottomEdge | Qt::RightEdge);
  EXPECT_EQ(presses.size(), 0);

  // Back inside, the page's own cursor and clicks again.
  QTest::mouseMove(window, QPoint(450, 300));
  EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(450, 300));
  EXPECT_EQ(presses.size(), 1);

  // A maximised window has no frame to pull.
  manager.maximize();
  QApplication::processEvents();
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(0, 300));
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(0, 300));
  // Still the one resize from the corner press: x = 0 is the left edge in a normal window but
  // starts nothing here.
  EXPECT_EQ(resizes.size(), 1);
}

}  // namespace
}  // namespace tallora
