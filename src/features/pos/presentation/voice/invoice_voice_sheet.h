#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"
#include "features/pos/presentation/notifiers/invoice_voice_notifier.h"
#include "features/pos/presentation/voice/invoice_voice_status_type.h"
#include "platform/speech/speech_recognizer.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace tallora {

class Clock;
class TimerHandle;
class InvoiceVoiceControls;
class InvoiceVoiceHeader;
class InvoiceVoiceView;
class TextToSpeechEngine;

// What the sheet's three views show, derived from the conversation, the sale
// and whether the sheet listens or speaks.
struct InvoiceVoiceSheetDisplay {
  bool maySpeak = false;
  bool processing = false;
  QString subtitle;
  QString statusLabel;
  InvoiceVoiceStatusType status = InvoiceVoiceStatusType::idle;
  std::optional<QString> errorMessage;
  bool busy = false;
  bool enabled = false;
};

// The window in which the cashier dictates a sale: it starts (or resumes) the
// voice conversation, listens through the platform's recogniser while the
// microphone is held, or from a tap until a pause of 3 s or a second tap
// (45 s at most), submits each
// utterance once, speaks each new answer through a speech output of its own
// when voice responses are on, and asks to close for the sale confirmation
// when the conversation requests it.
//
// Concurrency: everything runs on the UI event loop. Recogniser and speech
// output callbacks may come after the sheet closed: once `closing` is set
// every handler does nothing. Flags, not locks, keep one recogniser
// initialisation, one listening start, one submission per turn and one
// output configuration at a time. Submissions, spoken answers and the
// confirmation run on the next turn of the loop, after the state change that
// caused them was delivered. The conversation itself outlives the sheet.
class InvoiceVoiceSheet : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kListenFor{45};
  static constexpr std::chrono::seconds kPauseFor{3};
  static constexpr std::chrono::seconds kOutputLimit{8};
  // How long an answer may take to be said, past kOutputLimit, per character:
  // the output never saying it has finished ends the speaking turn then.
  static constexpr std::chrono::milliseconds kOutputPerCharacter{120};
  // A turn whose level has not moved at all for this long hears no microphone.
  static constexpr std::chrono::seconds kNoSoundAfter{2};

  explicit InvoiceVoiceSheet(QWidget* parent = nullptr);
  ~InvoiceVoiceSheet() override;

  static InvoiceVoiceSheetDisplay derive(const InvoiceVoiceState& voice, const PosState& sale, bool listening,
                                         bool speaking);
  // A raw level as shown: 0 for nothing, levels above 1 (a 0..10 scale) divided by 10, within 0..1.
  static double calibratedLevel(double raw);

  InvoiceVoiceHeader* header() const { return header_; }
  InvoiceVoiceView* view() const { return view_; }
  InvoiceVoiceControls* controls() const { return controls_; }
  bool isListening() const { return listening_; }
  bool isSpeaking() const { return speaking_; }
  double soundLevel() const { return soundLevel_; }
  const QString& recognizedText() const { return recognizedText_; }
  // The last problem shown to the cashier.
  const QString& lastMessage() const { return lastMessage_; }

  // The header's close button.
  void requestClose();
  // The microphone's actions.
  QCoro::Task<> startListening();
  QCoro::Task<> stopListening();

 signals:
  // Asks the presenter to close the sheet; `openConfirmation` when the sale
  // confirmation should follow.
  void closeRequested(bool openConfirmation);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool bind();
  bool open() const { return !closing_ && isVisible(); }
  std::shared_ptr<InvoiceVoiceNotifier> voice() const;
  void render();
  void showSpeechMessage(const QString& message);
  void onVoiceStateChanged(const InvoiceVoiceState& next);
  void onSpeechResult(const SpeechRecognitionResult& result);
  void onSpeechStatus(const QString& status);
  void onSpeechError(const SpeechRecognitionError& error);
  void onSoundLevelChange(double level);
  void watchForSound();
  void scheduleSubmit(const QString& text, bool heardForSure);
  // The speech output did not answer: the answers are only shown from now on.
  void failOutput();
  static std::chrono::milliseconds outputTimeFor(const QString& text);
  void answerNotUnderstood();

  static QCoro::Task<> initializeConversation(QPointer<InvoiceVoiceSheet> self);
  static QCoro::Task<> listen(QPointer<InvoiceVoiceSheet> self);
  static QCoro::Task<> initializeSpeech(QPointer<InvoiceVoiceSheet> self);
  static QCoro::Task<> stop(QPointer<InvoiceVoiceSheet> self);
  static QCoro::Task<> submitRecognizedSpeech(QPointer<InvoiceVoiceSheet> self, QString text, bool heardForSure);
  static QCoro::Task<> speak(QPointer<InvoiceVoiceSheet> self, QString text);
  static QCoro::Task<> initializeTts(QPointer<InvoiceVoiceSheet> self);
  static QCoro::Task<> stopSpeaking(QPointer<InvoiceVoiceSheet> self);
  static QCoro::Task<> openConfirmation(QPointer<InvoiceVoiceSheet> self);
  static QCoro::Task<> close(QPointer<InvoiceVoiceSheet> self);
  static QCoro::Task<> quietStop(std::shared_ptr<SpeechRecognizer> recognizer,
                                 std::shared_ptr<TextToSpeechEngine> engine);

  InvoiceVoiceHeader* header_;
  InvoiceVoiceView* view_;
  InvoiceVoiceControls* controls_;
  QPointer<ProviderContainer> container_;
  Clock* clock_ = nullptr;
  std::shared_ptr<SpeechRecognizer> recognizer_;
  std::shared_ptr<TextToSpeechEngine> engine_;
  ProviderSubscription<std::shared_ptr<InvoiceVoiceNotifier>> voiceSubscription_;
  ProviderSubscription<std::shared_ptr<PosNotifier>> saleSubscription_;
  std::optional<InvoiceVoiceState> previous_;
  bool speechAvailable_ = false;
  bool initializingSpeech_ = false;
  bool startingToListen_ = false;
  // The turn being opened was ended before it opened.
  bool stopAsked_ = false;
  bool listening_ = false;
  double soundLevel_ = 0;
  QString recognizedText_;
  bool submitted_ = false;
  bool outputReady_ = false;
  bool outputInitializing_ = false;
  bool speaking_ = false;
  bool outputFailed_ = false;
  std::optional<QString> lastSpoken_;
  bool closing_ = false;
  bool opened_ = false;
  QString lastMessage_;
  // The recogniser's last problem, shown in the view until the next turn.
  QString speechError_;
  // Fires when the level of the open turn never moves (a muted or dead microphone).
  std::unique_ptr<TimerHandle> soundWatch_;
  double lastRawLevel_ = -1;
  // Ends a speaking turn whose output never reports it finished.
  std::unique_ptr<TimerHandle> speechWatch_;
};

}  // namespace tallora
