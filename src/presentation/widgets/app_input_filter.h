#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tallora {

// Keyboard and pointer habits every window of the app shares, watched at the
// application: Enter presses the focused button (as Space does), and the
// hover highlight moves to what is under the pointer once a scroll has moved
// the content under it or a popup menu has closed over it.
class AppInputFilter : public QObject {
  Q_OBJECT

 public:
  // Installs the one filter of the application; later calls do nothing.
  static void install();

  // Tells the widget under the pointer that the pointer is over it, as a
  // pointer move would.
  static void syncHoverUnderPointer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit AppInputFilter(QObject* parent);
  void scheduleHoverSync();

  bool syncPending_ = false;
};

}  // namespace tallora
