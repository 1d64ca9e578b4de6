#pragma once

#include "host/platform/host_platform.h"

#include <QWidget>

namespace tallora::host {

// A top-level window of the Linux backend. It sorts its Qt events into window
// messages for its delegate: size, activation, font and screen changes, and a
// destroy message when it is closed or destroyed.
class TopLevelWidget : public QWidget {
  Q_OBJECT

 public:
  explicit TopLevelWidget(NativeWindowDelegate* delegate);

  void deliver(const WindowMessage& message);
  // Sends the destroy message, then deletes the window.
  void destroyNow();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void destroyLater();
  void onScreenChanged();

  NativeWindowDelegate* delegate_;
  qreal dpi_ = 0;
};

}  // namespace tallora::host
