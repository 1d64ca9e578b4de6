#pragma once

#include <QWidget>

namespace tallora {

class AssistantChatController;
class AssistantUi;
class ProviderContainer;

// What the assistant's dialog holds: its own chat controller, starting in
// chat mode, and the assistant view with the composer under the chat. When it
// goes, it closes the assistant without ending the conversation, so reopening
// finds the transcript and any dialogue in progress.
class AssistantDesktopHost : public QWidget {
  Q_OBJECT

 public:
  explicit AssistantDesktopHost(ProviderContainer& container, QWidget* parent = nullptr);
  ~AssistantDesktopHost() override;

  AssistantChatController* controller() const { return controller_; }
  AssistantUi* ui() const { return ui_; }

 private:
  ProviderContainer& container_;
  AssistantChatController* controller_;
  AssistantUi* ui_;
};

}  // namespace tallora
