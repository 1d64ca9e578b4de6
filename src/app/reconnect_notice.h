#pragma once

#include <QFrame>

namespace tallora {

class ProgressRing;

// "Reconectando con Tallora…": a rounded pill with a spinner at the bottom of
// the window while a failed token renewal is being retried, in the notices'
// colours of the window's theme. It takes no input.
class ReconnectNotice : public QFrame {
  Q_OBJECT

 public:
  explicit ReconnectNotice(QWidget* window);

  ProgressRing* spinner() const { return spinner_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();
  void place();

  ProgressRing* spinner_;
};

}  // namespace tallora
