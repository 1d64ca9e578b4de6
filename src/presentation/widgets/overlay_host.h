#pragma once

#include <QEvent>

class QWidget;

namespace tallora {

// Where notices and sheets of a widget appear: its nearest ancestor marked as an
// overlay host (a window's themed root view), else its window.
class OverlayHost {
 public:
  static void mark(QWidget* host);
  static QWidget* of(QWidget* widget);

  // A bar along the bottom of the host (the bottom tabs) that notices keep
  // clear of: while it shows, they stand above it. Its host is told (by
  // `keptClearChanged`) whenever it shows, hides or changes its place.
  static void keepClear(QWidget* bar);
  // How far up from the bottom of `host` the shown bars reach.
  static int bottomKeptClear(QWidget* host);
  static QEvent::Type keptClearChanged();
};

}  // namespace tallora
