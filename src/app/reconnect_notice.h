#pragma once

#include <QFrame>

namespace tallora {

// "Reconectando con Tallora…": a pill at the bottom of the window while a
// failed token renewal is being retried. It takes no input.
class ReconnectNotice : public QFrame {
  Q_OBJECT

 public:
  explicit ReconnectNotice(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
};

}  // namespace tallora
