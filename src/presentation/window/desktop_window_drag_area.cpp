/*
 * Turns mouse input on a widget into window moves and maximise toggles. A left press arms the area
 * and records the global position; a move far enough from there hands the drag to the window
 * manager, while a release or double click disarms it. Without a manager the gestures have no
 * effect.
 */
#include "presentation/window/desktop_window_drag_area.h"

#include "platform/window_manager/window_manager.h"
#include "presentation/window/window_manager_lookup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tallora {

DesktopWindowDragArea::DesktopWindowDragArea(QWidget* child, WindowManager* manager, QWidget* parent)
    : QWidget(parent), manager_(manager) {
  setObjectName(QStringLiteral("DesktopWindowDragArea"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child) layout->addWidget(child);
}

// Looks the manager up on first need and again if the remembered one has been destroyed.
WindowManager* DesktopWindowDragArea::manager() {
  if (!manager_) manager_ = windowManagerOf(this);
  return manager_;
}

void DesktopWindowDragArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  pressPosition_ = event->globalPosition().toPoint();
}

// The drag starts once the pointer has moved the usual drag distance, so a
// double click is not taken for a drag.
void DesktopWindowDragArea::mouseMoveEvent(QMouseEvent* event) {
  // Adds both axes: 6 pixels right and 4 down count as 10.
  const int distance = (event->globalPosition().toPoint() - pressPosition_).manhattanLength();
  if (!pressed_ || !(event->buttons() & Qt::LeftButton) || distance < QApplication::startDragDistance()) {
    return QWidget::mouseMoveEvent(event);
  }
  // Disarmed before the drag starts, so one press starts at most one drag.
  pressed_ = false;
  if (WindowManager* windowManager = manager()) windowManager->startDragging();
}

void DesktopWindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
  pressed_ = false;
  QWidget::mouseReleaseEvent(event);
}

void DesktopWindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // Qt delivers the second press as this event, so moving on with the button held must not start a
  // drag.
  pressed_ = false;
  WindowManager* windowManager = manager();
  if (!windowManager) return;
  if (windowManager->isMaximized()) {
    windowManager->unmaximize();
  } else {
    windowManager->maximize();
  }
}

}  // namespace tallora
