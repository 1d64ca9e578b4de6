#pragma once

#include <QObject>

#include <utility>

namespace tallora {

// The QObject side of every notifier: the change signal and the disposed flag
// that asynchronous work checks after each awaited step. Q_OBJECT cannot be
// templated, so the typed holder below derives from this.
class StateNotifierBase : public QObject {
  Q_OBJECT

 public:
  explicit StateNotifierBase(QObject* parent = nullptr) : QObject(parent) {}

  // Called by the container when the provider holding this notifier is
  // disposed. Runs `onDisposed` once; afterwards the notifier publishes nothing.
  void dispose();
  bool isDisposed() const { return disposed_; }

 signals:
  // The state was replaced.
  void changed();

 protected:
  // Where a notifier stops its timers and lets go of its connections.
  virtual void onDisposed() {}

 private:
  bool disposed_ = false;
};

// Owns one immutable state value and announces each replacement. Widgets and
// providers follow it through `ProviderContainer::listenState` and
// `Ref::watchState` / `Ref::listenState`.
template <class State>
class StateNotifier : public StateNotifierBase {
 public:
  using StateType = State;

  explicit StateNotifier(State initial, QObject* parent = nullptr)
      : StateNotifierBase(parent), state_(std::move(initial)) {}

  const State& state() const { return state_; }

 protected:
  // A disposed notifier keeps its last state: late results of work that was
  // still running when it was disposed are dropped here.
  void setState(State next) {
    if (isDisposed()) return;
    state_ = std::move(next);
    emit changed();
  }

 private:
  State state_;
};

}  // namespace tallora
