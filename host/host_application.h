#pragma once

#include <QApplication>

namespace tallora::host {

// The host program's application object. A failure that escapes an event
// handler goes to the app's error hook and the program keeps running; the
// program ends when the main window says so, not when its last window closes.
class HostApplication : public QApplication {
  Q_OBJECT

 public:
  HostApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tallora::host
