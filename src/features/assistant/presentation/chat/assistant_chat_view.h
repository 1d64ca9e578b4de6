#pragma once

#include "features/assistant/domain/assistant_chat_message.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tallora {

class AssistantChatComposer;
class AssistantChatController;
class AssistantChatMessageView;

// The assistant's chat: the welcome block while there is nothing to show,
// else the transcript's bubbles, the words being heard (a faint bubble) and
// a one-line activity row while the assistant works or speaks; under them,
// in the desktop dialog, the composer. It keeps no conversation of its own:
// the shell hands it what to show on every change.
class AssistantChatView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    QList<AssistantChatMessage> messages;
    bool composerEnabled = true;
    bool processing = false;
    bool speaking = false;
    QString partialText;
    QString inputHint;
  };

  AssistantChatView(AssistantChatController& controller, std::function<void(QString)> onSubmit,
                    std::function<void()> onOpenVoice, bool showComposer, QWidget* parent = nullptr);

  void setInputs(const Inputs& inputs);

  // Avatar only on an assistant message that opens a run of them.
  static bool shouldShowAssistantAvatar(const QList<AssistantChatMessage>& messages, int index);

  bool showsWelcome() const;
  // The list's items in order (messages, then the partial bubble and the
  // activity row when shown).
  QList<QWidget*> items() const;
  QList<AssistantChatMessageView*> messageViews() const;
  QLabel* partialMessage() const { return partial_; }
  QLabel* activityLabel() const { return activityLabel_; }
  AssistantChatComposer* composer() const { return composer_; }
  QScrollArea* list() const { return list_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* buildWelcome();
  QWidget* buildActivity();
  void syncMessages(const QList<AssistantChatMessage>& messages);

  AssistantChatController& controller_;
  QStackedWidget* conversation_;
  QWidget* welcome_;
  QScrollArea* list_;
  QVBoxLayout* column_;
  QHash<QString, AssistantChatMessageView*> views_;
  QList<AssistantChatMessageView*> ordered_;
  QWidget* partialRow_;
  QLabel* partial_;
  QWidget* activity_;
  QLabel* activityLabel_;
  AssistantChatComposer* composer_ = nullptr;
};

}  // namespace tallora
