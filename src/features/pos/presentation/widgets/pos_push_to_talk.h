#pragma once

#include "core/providers/provider_container.h"
#include "core/speech/assistant_speech_state.h"
#include "features/pos/presentation/state/pos_voice_feedback.h"
#include "features/pos/presentation/widgets/pos_voice_button_face.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tallora {

class AssistantSpeechService;
class AssistantTtsService;
class Clock;
class TimerHandle;

// Speaking a command at the point of sale while a round button is held. A
// press opens the shared speech recogniser; a release after 350 ms hands the
// whole utterance to the owner's handler; the outcome comes back as a snack
// bar, a short phase of the button and, on success with voice responses on,
// the spoken message. The owner builds the page around the button (`builder`
// receives it), so the session survives every rebuild of the page.
//
// Concurrency: everything runs on the UI event loop. Every press and cancel
// raises the session token; a continuation whose token is no longer the
// session's (or whose button is hidden, or the app went to the background)
// does nothing visible. While the microphone starts or a command runs, a
// second press is ignored. Every failure ends as a feedback, never as an
// exception to the owner.
class PosPushToTalk : public QWidget {
  Q_OBJECT

 public:
  using Phase = PosVoicePhase;
  using IsCurrent = std::function<bool()>;
  // `heardForSure`: InvoiceVoiceHearing::heardForSure of the words.
  using CommandHandler =
      std::function<QCoro::Task<PosVoiceFeedback>(QString text, bool heardForSure, IsCurrent isCurrent)>;
  using Builder = std::function<QWidget*(QWidget* button)>;
  // Whether the words reach the command handler in the narrow point of
  // sale's customer step, where they name a customer.
  using CustomerStepCheck = std::function<bool()>;

  static constexpr int kHoldMs = 350;
  static constexpr int kFeedbackMs = 1100;
  static constexpr int kFaceSize = 48;
  static constexpr int kLeaveMargin = 12;

  PosPushToTalk(bool enabled, const Builder& builder, CommandHandler onCommand, QWidget* parent = nullptr);
  ~PosPushToTalk() override;

  QWidget* button() const;
  Phase phase() const { return phase_; }
  bool isTalkEnabled() const { return enabled_; }
  // Turning it off during a session cancels the session.
  void setTalkEnabled(bool enabled);
  // The words are judged as the command handler will read them; without a
  // check they are read outside the customer step.
  void setCustomerStepCheck(CustomerStepCheck isCustomerStep) { isCustomerStep_ = std::move(isCustomerStep); }

  static QString tooltipFor(Phase phase);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void down();
  void move(const QPointF& position);
  void up();
  void cancel();
  void setPhase(Phase phase);
  void feedback(const PosVoiceFeedback& result);
  bool current(quint64 token) const;
  bool bind();
  void onSpeechState(AssistantSpeechState state);

  static QCoro::Task<> press(QPointer<PosPushToTalk> self, quint64 token);
  static QCoro::Task<> release(QPointer<PosPushToTalk> self, quint64 token);
  static QCoro::Task<> stopSpeech(std::shared_ptr<AssistantSpeechService> speech,
                                  std::shared_ptr<AssistantTtsService> tts);

  bool enabled_;
  CommandHandler onCommand_;
  CustomerStepCheck isCustomerStep_;
  PosVoiceButtonFace* face_;
  QPointer<ProviderContainer> container_;
  std::shared_ptr<AssistantSpeechService> speech_;
  std::shared_ptr<AssistantTtsService> tts_;
  Clock* clock_ = nullptr;
  Phase phase_ = Phase::idle;
  bool pointerActive_ = false;
  quint64 token_ = 0;
  std::unique_ptr<TimerHandle> holdTimer_;
  bool held_ = false;
  bool listeningStarted_ = false;
  bool starting_ = false;
  bool processing_ = false;
  bool resumed_ = true;
  std::unique_ptr<TimerHandle> feedbackTimer_;
  QMetaObject::Connection speechStates_;
};

}  // namespace tallora
