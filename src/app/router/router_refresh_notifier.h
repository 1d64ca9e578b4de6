#pragma once

#include <QObject>

namespace tallora {

// Tells the router to run its redirect again for the current location
// (the session or the taxpayer changed).
class RouterRefreshNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void notify() { emit changed(); }

 signals:
  void changed();
};

}  // namespace tallora
