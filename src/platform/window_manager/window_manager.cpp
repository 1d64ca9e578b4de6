/*
 * Controls the top-level window that holds a given view and gives frameless windows a border for
 * resizing. Two event filters work together: the one on the top-level widget notices when the
 * window is shown, gets a new native window or changes state, and watchBorder() then puts the
 * second on the native QWindow. Mouse events there pass through handleBorderEvent(), which finds
 * the edges, sets the cursor and starts the system's resize.
 */
#include "platform/window_manager/window_manager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace tallora {

// The filter is installed once, on the window the view has now, so the view should already be
// inside its top-level window.
WindowManager::WindowManager(QWidget* view, QObject* parent) : QObject(parent), view_(view) {
  if (auto* top = window()) top->installEventFilter(this);
}

// Looked up on each call; without a view it is null, and the methods here then do nothing.
QWidget* WindowManager::window() const { return view_ ? view_->window() : nullptr; }

QCoro::Task<> WindowManager::ensureInitialized() { co_return; }

QCoro::Task<> WindowManager::waitUntilReadyToShow(const WindowOptions& options) {
  QWidget* top = window();
  if (!top) co_return;
  if (options.titleBarStyle == TitleBarStyle::hidden || !options.windowButtonVisibility) {
    // Changing flags hides a shown window; it is shown again by show().
    top->setWindowFlag(Qt::FramelessWindowHint, true);
  }
  // Only a fully transparent colour matters here; others are not applied. Qt needs this attribute
  // before the window is first shown.
  if (options.backgroundColor && options.backgroundColor->alpha() == 0) {
    top->setAttribute(Qt::WA_TranslucentBackground, true);
  }
  if (!options.title.isEmpty()) top->setWindowTitle(options.title);
  // The minimum comes before the size, and centring comes last because it needs the final size.
  if (options.minimumSize) top->setMinimumSize(*options.minimumSize);
  if (options.size) top->resize(*options.size);
  if (options.center) {
    QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      // The frame's rectangle is centred, not the content's, because move() places the frame's
      // corner. The available area leaves out the taskbar.
      QRect frame = top->frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      top->move(frame.topLeft());
    }
  }
  co_return;
}

void WindowManager::show() {
  if (auto* top = window()) top->show();
}

void WindowManager::focus() {
  if (auto* top = window()) {
    top->raise();
    top->activateWindow();
  }
}

void WindowManager::minimize() {
  if (auto* top = window()) top->showMinimized();
}

void WindowManager::maximize() {
  if (auto* top = window()) top->showMaximized();
}

void WindowManager::unmaximize() {
  if (auto* top = window()) top->showNormal();
}

bool WindowManager::isMaximized() const {
  auto* top = window();
  return top && top->isMaximized();
}

void WindowManager::close() {
  if (auto* top = window()) top->close();
}

void WindowManager::startDragging() {
  auto* top = window();
  // The native handle exists only once the window has been created; before that a drag is ignored.
  if (top && top->windowHandle()) top->windowHandle()->startSystemMove();
}

void WindowManager::startResizing(Qt::Edges edges) {
  auto* top = window();
  if (!top || !top->windowHandle() || !edges) return;
  // Sent before the system takes over the pointer, and only when there are edges to drag.
  emit resizeStarted(edges);
  top->windowHandle()->startSystemResize(edges);
}

Qt::Edges WindowManager::resizeEdgesAt(QPoint position, QSize size) {
  const QRect inside = QRect(QPoint(0, 0), size);
  if (!inside.contains(position)) return {};
  // -1 near the start of the axis, 1 near its end, 0 between.
  const auto side = [](int value, int limit, int band) { return value < band ? -1 : (value >= limit - band ? 1 : 0); };
  // The narrow band decides whether the pointer is on the border at all; the wider corner distance
  // below only adds a second edge.
  const int x = side(position.x(), size.width(), resizeBorder);
  const int y = side(position.y(), size.height(), resizeBorder);
  if (x == 0 && y == 0) return {};
  // Close to a corner along either edge: both edges move.
  const int cornerX = side(position.x(), size.width(), resizeCorner);
  const int cornerY = side(position.y(), size.height(), resizeCorner);
  Qt::Edges edges;
  // Say the border is 6 and the corner 16 in an 800 by 600 window. At (2, 10) x is -1 and y is 0,
  // but cornerY is -1, so left and top both move. At (2, 300) cornerY is 0 and only the left edge
  // moves.
  const int horizontal = x != 0 ? x : (y != 0 ? cornerX : 0);
  const int vertical = y != 0 ? y : (x != 0 ? cornerY : 0);
  if (horizontal < 0) edges |= Qt::LeftEdge;
  if (horizontal > 0) edges |= Qt::RightEdge;
  if (vertical < 0) edges |= Qt::TopEdge;
  if (vertical > 0) edges |= Qt::BottomEdge;
  return edges;
}

Qt::CursorShape WindowManager::resizeCursorFor(Qt::Edges edges) {
  const bool left = edges.testFlag(Qt::LeftEdge), right = edges.testFlag(Qt::RightEdge);
  const bool top = edges.testFlag(Qt::TopEdge), bottom = edges.testFlag(Qt::BottomEdge);
  // Corners are tested before single sides, since a corner also has its left or right flag set.
  if ((left && top) || (right && bottom)) return Qt::SizeFDiagCursor;
  if ((right && top) || (left && bottom)) return Qt::SizeBDiagCursor;
  if (left || right) return Qt::SizeHorCursor;
  if (top || bottom) return Qt::SizeVerCursor;
  return Qt::ArrowCursor;
}

// A window without the system's title bar keeps a resize frame: the pointer
// over the band along its border takes a resize cursor, and a press there
// hands the resize to the system. The window's own events come first, so the
// pages under the band never see them.
void WindowManager::watchBorder() {
  QWidget* top = window();
  QWindow* handle = top ? top->windowHandle() : nullptr;
  // Runs on each show and each change of native window, so it returns early when this handle is
  // already watched.
  if (!handle || handle == watchedWindow_ || !top->windowFlags().testFlag(Qt::FramelessWindowHint)) return;
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  watchedWindow_ = handle;
  handle->installEventFilter(this);
}

// True means the event is consumed and goes no further. Maximised, full-screen and framed windows
// have no border of ours.
bool WindowManager::handleBorderEvent(QEvent* event) {
  QWidget* top = window();
  if (!top || top->isMaximized() || top->isFullScreen() ||
      !top->windowFlags().testFlag(Qt::FramelessWindowHint)) {
    return false;
  }
  // The cast relies on eventFilter() sending only mouse moves and presses here.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint position = mouse->position().toPoint();
  const Qt::Edges edges = resizeEdgesAt(position, top->size());
  if (event->type() == QEvent::MouseMove) {
    // A move with a button held belongs to a drag begun inside the page, so it passes through.
    if (mouse->buttons() != Qt::NoButton) return false;
    if (edges) {
      // Set on the native window, so the widgets' own cursors stay unchanged for restoreCursorAt()
      // to read.
      watchedWindow_->setCursor(resizeCursorFor(edges));
      borderCursor_ = true;
      return true;
    }
    // Only the first move after leaving the band restores the cursor; later ones find the flag
    // cleared.
    if (borderCursor_) restoreCursorAt(position);
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges) {
    startResizing(edges);
    return true;
  }
  return false;
}

// Back inside: the cursor of the widget under the pointer again.
void WindowManager::restoreCursorAt(QPoint position) {
  borderCursor_ = false;
  QWidget* top = window();
  // Climbs from the innermost child to the first widget with a cursor of its own, stopping at the
  // window. If childAt finds no child, the window's own cursor or the default is used.
  for (QWidget* widget = top->childAt(position); widget; widget = widget->parentWidget()) {
    if (widget->testAttribute(Qt::WA_SetCursor)) {
      watchedWindow_->setCursor(widget->cursor());
      return;
    }
    if (widget == top) break;
  }
  if (top->testAttribute(Qt::WA_SetCursor)) {
    watchedWindow_->setCursor(top->cursor());
  } else {
    watchedWindow_->unsetCursor();
  }
}

bool WindowManager::eventFilter(QObject* watched, QEvent* event) {
  if (watchedWindow_ && watched == watchedWindow_.data() &&
      (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
    if (handleBorderEvent(event)) return true;
    return QObject::eventFilter(watched, event);
  }
  if (watched == window() && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) watchBorder();
  if (watched == window() && event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool was = change->oldState().testFlag(Qt::WindowMaximized);
    const bool now = window()->isMaximized();
    // Compares old and new state, so changes that leave maximisation as it was, such as normal to
    // minimised, send no signal.
    if (was != now) emit maximizedChanged(now);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallora
