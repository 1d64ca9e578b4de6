/*
 * Connects the assistant's state to its widgets in a loop. State changes from the container and
 * mode changes from the controller end in render(), which hands the stored state to the header,
 * the mode switch and both views. The widgets' callbacks go the other way: each starts a detached
 * coroutine that calls the notifier and, where it goes on to use the view, checks that the view is
 * still there. held_ is the view's own record of a press and is set or cleared before the notifier
 * is called, so the voice view reacts without waiting for a new state.
 */
#include "features/assistant/presentation/views/assistant_ui.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/speech/assistant_speech_providers.h"
#include "core/time/clock.h"
#include "core/time/clock_provider.h"
#include "features/assistant/presentation/chat/assistant_chat_view.h"
#include "features/assistant/presentation/presenter/assistant_chat_controller.h"
#include "features/assistant/presentation/presenter/assistant_header.h"
#include "features/assistant/presentation/providers/assistant_providers.h"
#include "features/assistant/presentation/state/assistant_activity.h"
#include "features/assistant/presentation/views/assistant_mode_switch.h"
#include "features/assistant/presentation/views/assistant_mode_transition.h"
#include "features/assistant/presentation/voice/assistant_voice_view.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/assistant_background.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <utility>

namespace tallora {

using namespace Qt::StringLiterals;

AssistantUi::AssistantUi(ProviderContainer& container, AssistantChatController& controller, bool showComposer,
                         QWidget* parent)
    : QWidget(parent), container_(&container), controller_(controller) {
  setObjectName(u"AssistantUi"_s);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* background = new AssistantBackground(1.0, this);
  background->setCornerRadius(0);
  background_ = background;
  outer->addWidget(background);
  auto* column = new QVBoxLayout(background);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new AssistantHeader(u"Asistente Tallora"_s, [this] { resetConversation(); }, background);
  column->addWidget(header_);

  auto* strip = new QWidget(background);
  strip->setObjectName(u"AssistantModeStrip"_s);
  strip->setAttribute(Qt::WA_StyledBackground);
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(16, 6, 16, 10);
  modeSwitch_ = new AssistantModeSwitch([this](AssistantMode mode) { changeMode(mode); }, strip);
  stripRow->addWidget(modeSwitch_, 0, Qt::AlignHCenter);
  column->addWidget(strip);
  AppTheme::setThemedStyleSheet(strip, u"#AssistantModeStrip { background: transparent;"
                                       u" border-bottom: 1px solid @divider; }"_s);

  modes_ = new QStackedWidget(background);
  chat_ = new AssistantChatView(
      controller_, [this](QString text) { submitText(text); }, [this] { openVoiceMode(); }, showComposer, modes_);
  modes_->addWidget(chat_);
  voice_ = new AssistantVoiceView(modes_);
  connect(voice_, &AssistantVoiceView::startPushToTalkRequested, this, &AssistantUi::startPushToTalk);
  connect(voice_, &AssistantVoiceView::stopPushToTalkRequested, this, &AssistantUi::stopPushToTalk);
  connect(voice_, &AssistantVoiceView::cancelPushToTalkRequested, this, &AssistantUi::cancelPushToTalk);
  connect(voice_, &AssistantVoiceView::openChatRequested, this, &AssistantUi::openChatMode);
  modes_->addWidget(voice_);
  column->addWidget(modes_, 1);

  connect(&controller_, &AssistantChatController::modeChanged, this, &AssistantUi::onModeChanged);
  // The watches start only after all child widgets exist, because their callbacks call render()
  // and renderVoice(), which use those pointers without a check.
  assistantWatch_ = container.listenState(
      assistantProvider,
      [this](const AssistantState& next) {
        state_ = next;
        render();
      },
      true);
  levelWatch_ = container.listenState(
      soundLevelProvider,
      [this](const AsyncValue<double>& level) {
        // A level without a value counts as 0.0, so losing the value after a real level is itself
        // a movement.
        const double next = level.value().value_or(0.0);
        // A level that moves is sound arriving.
        if (watchingSound_ && std::abs(next - soundLevel_) > 1e-6) {
          watchSound();
          // The full render runs only if the warning was showing, to put the normal status back in
          // the header. Otherwise a moving level costs no more than the renderVoice() below.
          if (std::exchange(noSound_, false)) render();
        }
        // Stored after the comparison above, which needs the previous level: 0.20 to 0.21 is a
        // movement, 0.20 to 0.20 is not.
        soundLevel_ = next;
        renderVoice();
      },
      true);
  // With the count at 0, render() takes messages already in the state as new: with five of them it
  // stores 5 and, in chat mode, queues a scroll to the end.
  lastMessageCount_ = 0;
  render();

  // After the first frame: open the assistant (its speech services start).
  QTimer::singleShot(0, this, [this] {
    // Runs from the event loop, with this view as the timer's context, so a view destroyed before
    // then is never touched. A view that is hidden at that moment does not open the assistant
    // here.
    if (isVisible()) runDetached(initialize(this, assistant()));
  });
}

// Guarded pointers to this view are cleared only in the base class's destructor, which runs later.
// The flag covers the time between for callbacks that check it.
AssistantUi::~AssistantUi() { disposed_ = true; }

// Each call replaces the held timer with a new one of two seconds. The callback checks again that
// the turn is still listening, so that a late one does not raise the warning after the turn has
// ended.
void AssistantUi::watchSound() {
  if (!container_) return;
  const QPointer<AssistantUi> self(this);
  soundWatch_ = container_->read(clockProvider)->startTimer(std::chrono::seconds(2), [self] {
    if (!self || self->disposed_ || !self->watchingSound_) return;
    self->noSound_ = true;
    self->render();
  });
}

// The radius goes to the gradient and is also kept for paintEvent(), which draws the opaque
// surface beneath it. Both need the same value, or one would show past the other at the corners.
void AssistantUi::setCornerRadius(qreal radius) {
  radius_ = radius;
  background_->setCornerRadius(radius);
  update();
}

// The gradient lies on an opaque surface.
void AssistantUi::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(AssistantBackground::resolveSurfaceColor(AppTheme::themeOf(this).dark));
  painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

// Gives null once the container is gone; the callers or the coroutines they start check for it
// before use.
std::shared_ptr<AssistantNotifier> AssistantUi::assistant() const {
  return container_ ? container_->read(assistantProvider) : nullptr;
}

// A hidden view counts as not shown, so a continuation that asks this leaves the focus, the list
// and the typed text alone while the window is closed.
bool AssistantUi::shown(const QPointer<AssistantUi>& self) { return self && !self->disposed_ && self->isVisible(); }

void AssistantUi::render() {
  const AssistantState& s = state_;
  const AssistantMode mode = controller_.mode();
  // Compares the number of messages, not their text: going from 4 to 5 scrolls, a change inside
  // the fifth does not. In voice mode the count is still updated, so those messages are not taken
  // as new later.
  if (s.messages.size() != lastMessageCount_) {
    lastMessageCount_ = int(s.messages.size());
    if (mode == AssistantMode::chat) scheduleScrollToBottom();
  }
  // Acts only when listening starts or ends. Arming the timer on every render would keep pushing
  // the warning back while other state changes arrive.
  if (s.isListening != watchingSound_) {
    watchingSound_ = s.isListening;
    noSound_ = false;
    if (watchingSound_) {
      watchSound();
    } else {
      soundWatch_.reset();
    }
  }
  header_->setStatus(noSound_ ? u"No llega sonido del micrófono"_s : AssistantActivity::headerStatus(s));
  header_->setListening(s.isListening);
  header_->setBusy(AssistantActivity::isBusy(s));
  modeSwitch_->setMode(mode);
  modeSwitch_->setSwitchEnabled(AssistantActivity::canSwitchMode(s));
  // The recognized text is passed on only while listening, so words left in the state from an
  // earlier turn do not appear as partial text.
  chat_->setInputs({.messages = s.messages,
                    .composerEnabled = AssistantActivity::composerEnabled(s),
                    .processing = s.isProcessing,
                    .speaking = s.isSpeaking,
                    .partialText = s.isListening ? s.recognizedText : QString(),
                    .inputHint = AssistantActivity::inputHint(s)});
  renderVoice();
  // Runs on every render, not just on a mode change, so show() is often given the page that is
  // already current. Voice comes in from the right and chat from the left.
  AssistantModeTransition::show(modes_, mode == AssistantMode::chat ? static_cast<QWidget*>(chat_) : voice_,
                                mode == AssistantMode::voice);
}

// Kept apart from render() so that a new sound level or a press updates the voice view alone.
void AssistantUi::renderVoice() { voice_->setInputs(AssistantVoiceViewInputs::fromState(state_, soundLevel_, held_)); }

void AssistantUi::onModeChanged(AssistantMode mode) {
  // Rendering comes first so that the stack has been asked to show the chat before its list is
  // moved to the end.
  render();
  if (mode == AssistantMode::chat) {
    controller_.jumpToBottom();
  } else {
    controller_.unfocus();
  }
}

void AssistantUi::setHeld(bool held) {
  if (held == held_) return;
  held_ = held;
  renderVoice();
}

// Waits for the next turn of the event loop, so the list can take in the new messages first. The
// view may be hidden or the mode changed by then, so both are checked when the timer fires, not
// when it is set.
void AssistantUi::scheduleScrollToBottom(bool animated) {
  QTimer::singleShot(0, this, [this, animated] {
    if (!isVisible() || controller_.mode() != AssistantMode::chat) return;
    if (animated) {
      controller_.scrollToBottom();
    } else {
      controller_.jumpToBottom();
    }
  });
}

// Like the other coroutines here, this takes its pointers by value: they live in the coroutine's
// frame, so the notifier outlasts the awaited call even if the view does not.
QCoro::Task<> AssistantUi::initialize(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant) {
  if (!assistant) co_return;
  co_await assistant->open();
  if (!shown(self)) co_return;
  // Records the messages present after opening, so the next render() does not take them as new and
  // animate a scroll; the list jumps to the end instead.
  self->lastMessageCount_ = int(assistant->state().messages.size());
  if (self->controller_.mode() == AssistantMode::chat) self->controller_.jumpToBottom();
}

void AssistantUi::changeMode(AssistantMode mode) {
  if (disposed_) return;
  runDetached(changeModeTo(this, assistant(), mode));
}

QCoro::Task<> AssistantUi::changeModeTo(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant,
                                        AssistantMode mode) {
  if (!self || !assistant) co_return;
  // The switch is refused while an answer is being processed, whatever the mode switch itself
  // allowed when it was clicked.
  if (mode == self->controller_.mode() || assistant->state().isProcessing) co_return;
  if (mode == AssistantMode::chat && (self->held_ || assistant->state().isListening)) {
    // Leaving the voice mode ends the turn being heard; nothing is sent.
    self->setHeld(false);
    co_await assistant->cancelPushToTalk();
    // The view may have been destroyed during the await, so self is checked again before the
    // controller is reached through it.
    if (!self || self->disposed_) co_return;
  }
  // Comes before the visibility check: a hidden view gives up the focus but keeps its mode.
  self->controller_.unfocus();
  if (!shown(self)) co_return;
  self->controller_.setMode(mode);
  if (mode == AssistantMode::chat) self->controller_.jumpToBottom();
}

void AssistantUi::startPushToTalk() {
  if (disposed_) return;
  runDetached(holdToTalk(this, assistant()));
}

QCoro::Task<> AssistantUi::holdToTalk(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant) {
  if (!self || !assistant || self->held_) co_return;
  if (!AssistantActivity::canStartListening(assistant->state())) co_return;
  self->controller_.unfocus();
  // Set before the await so that a release arriving while the microphone is still starting finds
  // held_ true and is handled; releaseToTalk() ignores it otherwise.
  self->setHeld(true);
  co_await assistant->startPushToTalk();
  // The microphone failed or the service refused: the press ends here.
  if (shown(self) && !assistant->state().isListening) self->setHeld(false);
}

void AssistantUi::stopPushToTalk() {
  if (disposed_) return;
  runDetached(releaseToTalk(this, assistant()));
}

QCoro::Task<> AssistantUi::releaseToTalk(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant) {
  if (!self || !assistant || !self->held_) co_return;
  // Cleared before the await, so a second release during processing returns at the check above and
  // does not send the turn twice.
  self->setHeld(false);
  co_await assistant->stopPushToTalkAndProcess();
  if (shown(self) && self->controller_.mode() == AssistantMode::chat) self->scheduleScrollToBottom();
}

void AssistantUi::cancelPushToTalk() {
  if (disposed_) return;
  const std::shared_ptr<AssistantNotifier> notifier = assistant();
  // Listening alone is enough to cancel, since a turn can still be heard after held_ has been
  // cleared.
  if (!notifier || (!held_ && !notifier->state().isListening)) return;
  setHeld(false);
  runDetached(cancelTalk(notifier));
}

// Takes no view because nothing in it is touched after the call; the notifier is kept alive by the
// parameter.
QCoro::Task<> AssistantUi::cancelTalk(std::shared_ptr<AssistantNotifier> assistant) {
  co_await assistant->cancelPushToTalk();
}

void AssistantUi::submitText(const QString& text) {
  if (disposed_) return;
  runDetached(send(this, assistant(), text));
}

QCoro::Task<> AssistantUi::send(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant,
                                QString text) {
  const QString trimmed = text.trimmed();
  if (!self || !assistant || trimmed.isEmpty()) co_return;
  // Busy: the text stays in the field. A spoken answer is no reason to
  // wait: the notifier stops the voice and sends.
  if (!AssistantActivity::composerEnabled(assistant->state())) co_return;
  // The field is emptied before the await, so text typed while the answer is on its way is not
  // wiped.
  self->controller_.clear();
  self->scheduleScrollToBottom();
  co_await assistant->submitText(trimmed);
  if (!shown(self)) co_return;
  self->scheduleScrollToBottom();
  // The focus goes back to the field only if the chat is still the mode and the assistant is free
  // again, so a long answer does not pull the focus out of the voice view.
  if (self->controller_.mode() == AssistantMode::chat && !AssistantActivity::isBusy(assistant->state()) &&
      !self->controller_.hasFocus()) {
    self->controller_.requestFocus();
  }
}

void AssistantUi::resetConversation() {
  if (disposed_) return;
  runDetached(reset(this, assistant()));
}

QCoro::Task<> AssistantUi::reset(QPointer<AssistantUi> self, std::shared_ptr<AssistantNotifier> assistant) {
  if (!self || !assistant) co_return;
  self->controller_.unfocus();
  self->setHeld(false);
  co_await assistant->resetConversation();
  if (!shown(self)) co_return;
  self->controller_.clear();
  // Messages in the fresh conversation count as new: if it holds one, the next render() compares 1
  // with 0.
  self->lastMessageCount_ = 0;
  if (self->controller_.mode() == AssistantMode::chat) self->controller_.jumpToBottom();
}

}  // namespace tallora
