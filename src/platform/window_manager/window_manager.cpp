#include "platform/window_manager/window_manager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace tallora {

WindowManager::WindowManager(QWidget* view, QObject* parent) : QObject(parent), view_(view) {
  if (auto* top = window()) top->installEventFilter(this);
}

QWidget* WindowManager::window() const { return view_ ? view_->window() : nullptr; }

QCoro::Task<> WindowManager::ensureInitialized() { co_return; }

QCoro::Task<> WindowManager::waitUntilReadyToShow(const WindowOptions& options) {
  QWidget* top = window();
  if (!top) co_return;
  if (options.titleBarStyle == TitleBarStyle::hidden || !options.windowButtonVisibility) {
    // Changing flags hides a shown window; it is shown again by show().
    top->setWindowFlag(Qt::FramelessWindowHint, true);
  }
  if (options.backgroundColor && options.backgroundColor->alpha() == 0) {
    top->setAttribute(Qt::WA_TranslucentBackground, true);
  }
  if (!options.title.isEmpty()) top->setWindowTitle(options.title);
  if (options.minimumSize) top->setMinimumSize(*options.minimumSize);
  if (options.size) top->resize(*options.size);
  if (options.center) {
    QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    if (screen) {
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
  if (top && top->windowHandle()) top->windowHandle()->startSystemMove();
}

bool WindowManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool was = change->oldState().testFlag(Qt::WindowMaximized);
    const bool now = window()->isMaximized();
    if (was != now) emit maximizedChanged(now);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallora
