#pragma once

#include <QFrame>

class QLabel;

namespace tallora {

// The product search's error box: an error icon and one message on the
// theme's error container.
class PosProductErrorMessage : public QFrame {
  Q_OBJECT

 public:
  explicit PosProductErrorMessage(QWidget* parent = nullptr);

  void setMessage(const QString& message);
  QString message() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* text_;
};

}  // namespace tallora
