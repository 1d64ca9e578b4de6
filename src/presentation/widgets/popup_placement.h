#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

namespace tallora {

// Keeps every popup (a menu, a drop-down list, a date picker, a name
// completer) inside the window it opens over, watched at the application:
// as it shows, a popup that would hang past that window's edge moves in.
// Qt keeps a popup on the screen only, and a window is often smaller than
// its screen, so a menu opened near the window's edge ended outside it.
class PopupPlacement : public QObject {
  Q_OBJECT

 public:
  // Installs the one watcher of the application; later calls do nothing.
  static void install();

  // A popup whose border is see-through (a painted shadow around a rounded
  // surface) says so: only its surface has to lie inside the window.
  static void setSeeThroughMargin(QWidget* popup, int margin);

  // The window `popup` opens over: that of its parent, through the menus it
  // opened from; null for one without a parent.
  static QWidget* windowUnder(const QWidget* popup);
  // Where a popup's surface of `surface` (global) goes so that it lies inside
  // `area`: moved in from the edge it passes, its top left kept inside when
  // it is larger than the area.
  static QRect inside(const QRect& surface, const QRect& area);
  // Moves `popup` inside its window; nothing for one without a window under it.
  static void keepInside(QWidget* popup);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit PopupPlacement(QObject* parent);
};

}  // namespace tallora
