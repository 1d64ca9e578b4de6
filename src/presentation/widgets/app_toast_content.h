#pragma once

#include <QFrame>
#include <QString>

namespace tallora {

// The look of a notice: an info icon, the message (wrapping when long) and a close button.
class AppToastContent : public QFrame {
  Q_OBJECT

 public:
  explicit AppToastContent(const QString& message, QWidget* parent = nullptr);

  const QString& message() const { return message_; }

 signals:
  void closeRequested();

 private:
  QString message_;
};

}  // namespace tallora
