#pragma once

#include "core/providers/provider.h"

#include <QObject>

#include <memory>

namespace tallora {

// Whether the app is in the foreground, as the windowing layer reports it.
// Core code listens here and never asks the GUI application itself; the app
// layer feeds it from the application's state changes.
class AppLifecycle : public QObject {
  Q_OBJECT

 public:
  Qt::ApplicationState state() const { return state_; }
  // Records the windowing layer's report and passes it on.
  void setState(Qt::ApplicationState state);

 signals:
  void stateChanged(Qt::ApplicationState state);

 private:
  Qt::ApplicationState state_ = Qt::ApplicationActive;
};

// One lifecycle per container, for the container's life.
extern const Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider;

}  // namespace tallora
