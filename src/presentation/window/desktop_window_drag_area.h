#pragma once

#include <QPointer>
#include <QWidget>

namespace tallora {

class WindowManager;

// Makes its child a handle of the frameless window: dragging it moves the
// window and a double click maximises or restores it. Whatever the child
// handles itself (a button's click) stays the child's; the presses it lets
// through (labels, empty space) belong to the area.
class DesktopWindowDragArea : public QWidget {
  Q_OBJECT

 public:
  explicit DesktopWindowDragArea(QWidget* child, WindowManager* manager = nullptr, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  WindowManager* manager();

  QPointer<WindowManager> manager_;
  QPoint pressPosition_;
  bool pressed_ = false;
};

}  // namespace tallora
