#pragma once

class QWidget;

namespace tallora {

// Where notices and sheets of a widget appear: its nearest ancestor marked as an
// overlay host (a window's themed root view), else its window.
class OverlayHost {
 public:
  static void mark(QWidget* host);
  static QWidget* of(QWidget* widget);
};

}  // namespace tallora
