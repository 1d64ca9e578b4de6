#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QVariantAnimation;

namespace tallora {

class AssistantAvatar;
class AssistantIconButton;
class ElidedLabel;

// The row atop the assistant: its avatar (highlighted while listening), the
// title, the live status and the "Nueva conversación" action, which is off
// while the assistant is busy.
class AssistantHeader : public QWidget {
  Q_OBJECT

 public:
  AssistantHeader(QString title, std::function<void()> onNewConversation, QWidget* parent = nullptr);

  void setStatus(const QString& status);
  void setListening(bool listening);
  void setBusy(bool busy);

  QString status() const;
  AssistantIconButton* newConversationButton() const { return action_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void restyle();

  AssistantAvatar* avatar_;
  QLabel* title_;
  ElidedLabel* status_;
  AssistantIconButton* action_;
  QVariantAnimation* statusFade_;
  bool listening_ = false;
};

}  // namespace tallora
