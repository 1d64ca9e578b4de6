#pragma once

#include <QPointer>
#include <QWidget>

namespace tallora::host {

// The widget the app draws into. It starts without a parent; the host window
// adopts it as its content.
class View {
 public:
  View(int width, int height);
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  ~View();

  // Null once a parent that adopted the widget has deleted it.
  QWidget* widget() const { return widget_; }

 private:
  QPointer<QWidget> widget_;
};

}  // namespace tallora::host
