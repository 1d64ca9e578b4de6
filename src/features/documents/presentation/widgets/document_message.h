#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tallora {

// The centred message of an empty or failed documents list: an icon, a title,
// the message and, only with a retry action, a "Reintentar" button.
class DocumentMessage : public QWidget {
  Q_OBJECT

 public:
  DocumentMessage(char16_t icon, QWidget* parent = nullptr);

  void present(const QString& title, const QString& message, std::function<void()> retry = {});
  QString title() const;
  QString message() const;
  // Null while no retry action is given.
  QPushButton* retryButton() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void paintIcon();

  char16_t glyph_;
  QLabel* icon_;
  QLabel* title_;
  QLabel* message_;
  QPushButton* retry_;
  std::function<void()> onRetry_;
};

}  // namespace tallora
