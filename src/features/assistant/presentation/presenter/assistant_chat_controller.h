#pragma once

#include "features/assistant/presentation/presenter/assistant_mode.h"

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QPlainTextEdit;
class QPropertyAnimation;
class QTextDocument;

namespace tallora {

// One presentation's view state of the assistant: the mode, the message
// field's text and focus, and the transcript's position. The text lives in a
// document of its own, so a composer built again finds it unchanged. The
// field and the list attach themselves; every call does nothing while they
// are not there (or not on screen).
class AssistantChatController : public QObject {
  Q_OBJECT

 public:
  static constexpr int kScrollMs = 260;

  explicit AssistantChatController(QObject* parent = nullptr);

  AssistantMode mode() const { return mode_; }
  // Tells the listeners only when the mode changes.
  void setMode(AssistantMode mode);

  QTextDocument* textDocument() const { return text_; }
  QString text() const;
  void clear();

  void attachField(QPlainTextEdit* field);
  bool hasFocus() const;
  // Gives the field the focus after the next frame, if it can take it now and then.
  void requestFocus();
  void unfocus();

  void attachList(QAbstractScrollArea* list);
  // After the next frame, scrolls the transcript to its end over 260 ms.
  void scrollToBottom();
  void jumpToBottom();

 signals:
  void modeChanged(AssistantMode mode);

 private:
  bool fieldCanFocus() const;
  bool listOnScreen() const;

  AssistantMode mode_ = AssistantMode::chat;
  QTextDocument* text_;
  QPointer<QPlainTextEdit> field_;
  QPointer<QAbstractScrollArea> list_;
  QPointer<QPropertyAnimation> scroll_;
};

}  // namespace tallora
