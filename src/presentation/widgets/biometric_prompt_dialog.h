#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tallora {

class BiometricPromptModel;

// The biometric confirmation shown over its host: a dimmed barrier that
// ignores clicks and a centred card that draws `model`. It starts the
// authentication once it has been drawn, and closes itself when the model has
// an answer. Escape cancels; a dialog destroyed unanswered (its window went)
// answers false, so whoever awaits the model always hears back.
class BiometricPromptDialog : public QWidget {
  Q_OBJECT

 public:
  BiometricPromptDialog(QWidget* host, std::shared_ptr<BiometricPromptModel> model);
  ~BiometricPromptDialog() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void buildCard();
  void startAfterFirstFrame();
  void render();
  void layoutCard();
  void closeOut();

  QWidget* host_;
  std::shared_ptr<BiometricPromptModel> model_;
  QPointer<QWidget> previousFocus_;
  QFrame* card_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* hint_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* retry_ = nullptr;
  bool drawn_ = false;
  bool closing_ = false;
};

}  // namespace tallora
