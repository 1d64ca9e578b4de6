#pragma once

#include "features/pos/presentation/voice/invoice_voice_status_type.h"
#include "presentation/widgets/voice/assistant_voice_orb_state.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace tallora {

class AssistantVoiceOrb;
class VoiceTicker;
class AssistantVoiceWave;
class ErrorCard;
class HeightReveal;
class ProgressRing;

// What the main view of the voice invoicing sheet shows; the sheet derives it.
struct InvoiceVoiceViewValues {
  QString recognizedText;
  InvoiceVoiceStatusType status = InvoiceVoiceStatusType::idle;
  bool listening = false;
  bool speaking = false;
  double soundLevel = 0;
  bool processing = false;
  std::optional<QString> errorMessage;
  // The assistant's last answer, shown as well as spoken.
  QString answer;
};

// The middle of the voice invoicing sheet: the orb, the recognised words
// between quotation marks (or an instruction), the level wave, a short label,
// a progress ring while the assistant works and the error card. It scrolls
// when the sheet is short.
class InvoiceVoiceView : public QWidget {
  Q_OBJECT

 public:
  explicit InvoiceVoiceView(QWidget* parent = nullptr);

  void setValues(const InvoiceVoiceViewValues& values);

  // First that applies: error, completed, listening, speaking, processing, idle.
  static QString instructionFor(const InvoiceVoiceViewValues& values);
  static QString voiceLabelFor(const InvoiceVoiceViewValues& values);
  // The small ring under the label: only while processing with neither the
  // microphone nor the voice busy.
  static bool showsProgress(const InvoiceVoiceViewValues& values);
  // What the orb and the wave show: listening, else speaking, else processing, else idle.
  static AssistantVoiceOrbState orbStateFor(const InvoiceVoiceViewValues& values);

  // What is on screen now.
  bool showsRecognizedText() const;
  QString shownText() const;
  QString voiceLabel() const;
  bool showsProgressRing() const;
  std::optional<QString> shownError() const;
  // The answer on screen, empty when none.
  QString shownAnswer() const;
  // Drives the orb's and the wave's frames (tests step it).
  VoiceTicker* frameTicker() const { return ticker_; }

 private:
  InvoiceVoiceViewValues values_;
  VoiceTicker* ticker_;
  QScrollArea* scroll_;
  AssistantVoiceOrb* orb_;
  QWidget* words_;
  QLabel* recognized_;
  QLabel* instruction_;
  QLabel* answer_;
  AssistantVoiceWave* wave_;
  QLabel* label_;
  ProgressRing* ring_;
  ErrorCard* error_;
  QWidget* ringHolder_;
  QWidget* errorHolder_;
  HeightReveal* ringReveal_;
  HeightReveal* errorReveal_ = nullptr;
};

}  // namespace tallora
