#pragma once

#include <QObject>

class QWidget;

namespace tallora {

// Gives every window that opens over the app's windows (a drop-down list, a
// menu, a file dialog, a message box) the theme of the window it opens over,
// when it opens, and again when the theme changes while it exists. Such a
// window takes the application's palette otherwise, which the app leaves to
// the desktop: a light panel under the dark theme's light text.
class PopupTheme : public QObject {
  Q_OBJECT

 public:
  // Installs the one watcher of the application; later calls do nothing.
  static void install();
  // Themes every such window again (after a theme change).
  static void refreshAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit PopupTheme(QObject* parent);
};

}  // namespace tallora
