#pragma once

#include "core/providers/provider_subscription.h"
#include "features/assistant/presentation/presenter/assistant_mode.h"
#include "features/assistant/presentation/state/assistant_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedWidget;

namespace tallora {

class TimerHandle;

class AssistantBackground;
class AssistantChatController;
class AssistantChatView;
class AssistantHeader;
class AssistantModeSwitch;
class AssistantNotifier;
class AssistantVoiceView;
class ProviderContainer;

// The whole content of the assistant's window: the header, the "Chat" /
// "Voz" switch and the current mode's view over the assistant's gradient. It
// keeps no conversation: it draws the assistant's state on every change and
// turns typing, clicks and push-to-talk into calls of the assistant's
// notifier. The mode, the typed text, the focus and the list's position are
// the presentation's chat controller's.
//
// Every continuation after an awaited call checks that the view still lives
// and is shown before it touches the view or the controller.
class AssistantUi : public QWidget {
  Q_OBJECT

 public:
  AssistantUi(ProviderContainer& container, AssistantChatController& controller, bool showComposer,
              QWidget* parent = nullptr);
  ~AssistantUi() override;

  // The window's rounded corners, which the surface and gradient follow.
  void setCornerRadius(qreal radius);

  // The voice view's actions.
  void startPushToTalk();
  void stopPushToTalk();
  void cancelPushToTalk();
  void changeMode(AssistantMode mode);
  void openChatMode() { changeMode(AssistantMode::chat); }
  void openVoiceMode() { changeMode(AssistantMode::voice); }
  // The composer's and the header's.
  void submitText(const QString& text);
  void resetConversation();

  bool isPushToTalkHeld() const { return held_; }
  int lastMessageCount() const { return lastMessageCount_; }
  double soundLevel() const { return soundLevel_; }
  AssistantHeader* header() const { return header_; }
  AssistantModeSwitch* modeSwitch() const { return modeSwitch_; }
  AssistantChatView* chatView() const { return chat_; }
  AssistantVoiceView* voiceView() const { return voice_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static QCoro::Task<> initialize(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant);
  static QCoro::Task<> changeModeTo(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant,
                                    AssistantMode mode);
  static QCoro::Task<> holdToTalk(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant);
  static QCoro::Task<> releaseToTalk(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant);
  static QCoro::Task<> cancelTalk(std::shared_ptr<AssistantNotifier> assistant);
  static QCoro::Task<> send(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant, QString text);
  static QCoro::Task<> reset(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant);
  static bool shown(const QPointer<AssistantUi>& self);

  std::shared_ptr<AssistantNotifier> assistant() const;
  void render();
  void onModeChanged(AssistantMode mode);
  void setHeld(bool held);
  void renderVoice();
  void scheduleScrollToBottom(bool animated = true);

  QPointer<ProviderContainer> container_;
  AssistantChatController& controller_;
  AssistantState state_;
  Subscription assistantWatch_;
  Subscription levelWatch_;
  bool held_ = false;
  bool disposed_ = false;
  int lastMessageCount_ = 0;
  double soundLevel_ = 0;
  // A listening turn whose level stays flat hears no microphone (muted or silent).
  void watchSound();
  std::unique_ptr<TimerHandle> soundWatch_;
  bool watchingSound_ = false;
  bool noSound_ = false;
  qreal radius_ = 0;
  AssistantBackground* background_;
  AssistantHeader* header_;
  AssistantModeSwitch* modeSwitch_;
  QStackedWidget* modes_;
  AssistantChatView* chat_;
  AssistantVoiceView* voice_;
};

}  // namespace tallora
