#pragma once

#include <QObject>

namespace tallora {

// A signal a coroutine can wait on (`co_await qCoro(signal, &WakeSignal::fired)`)
// while callbacks elsewhere change what it waits for.
class WakeSignal : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  void wake() { emit fired(); }

 signals:
  void fired();
};

}  // namespace tallora
