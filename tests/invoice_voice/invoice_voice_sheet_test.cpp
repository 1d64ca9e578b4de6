/*
 * Checks what the voice invoicing sheet shows and how its dialog is sized, calling static
 * functions so that no widget has to be built. The first test feeds hand-made conversation and
 * sale states, plus the listening and speaking flags, to one derivation and compares the texts,
 * status and flags that come out. The second runs tables of raw recogniser errors, sound levels
 * and sizes through their conversions. The rows share no state, so one can be added or moved
 * without touching the others.
 */
#include "core/speech/speech_error_text.h"
#include "features/pos/presentation/voice/invoice_voice_controls.h"
#include "features/pos/presentation/voice/invoice_voice_header.h"
#include "features/pos/presentation/voice/invoice_voice_presenter.h"
#include "features/pos/presentation/voice/invoice_voice_sheet.h"
#include "features/pos/presentation/voice/invoice_voice_view.h"

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using namespace Qt::StringLiterals;
using Step = InvoiceVoiceStep;
using Status = InvoiceVoiceStatusType;

// Only these three fields are set and the rest keep their defaults. std::nullopt stands for no
// error at all, which is not the same as an empty text.
InvoiceVoiceState voiceAt(Step step, bool processing = false, std::optional<QString> error = std::nullopt) {
  InvoiceVoiceState state;
  state.step = step;
  state.isProcessing = processing;
  state.errorMessage = error;
  return state;
}

PosState saleWith(bool quoting, bool creating, std::optional<QString> error = std::nullopt) {
  PosState sale;
  sale.isQuoting = quoting;
  sale.isCreatingInvoice = creating;
  sale.errorMessage = error;
  return sale;
}

TEST(InvoiceVoiceSheetDisplay, TextsAndFlagsComeFromTheConversationTheSaleAndTheMicrophone) {
  struct Case {
    const char* name;
    InvoiceVoiceState voice;
    PosState sale;
    bool listening;
    bool speaking;
    QString subtitle;
    QString status;
    Status visual;
    std::optional<QString> error;
    bool busy;
    bool enabled;
  };
  // Rows fill the fields by position, so the neighbouring bools (listening then speaking, busy
  // then enabled) are easy to swap unnoticed. Busy and enabled are independent: quoting is busy
  // and still enabled, completed is neither. An error message keeps the step's subtitle and
  // arrives trimmed, while the error step without a message of its own gets a fallback text.
  const Case cases[] = {
      {"waiting for the customer", voiceAt(Step::waitingCustomer), saleWith(false, false), false, false,
       u"Esperando cliente"_s, u"Listo"_s, Status::idle, std::nullopt, false, true},
      {"listening wins", voiceAt(Step::waitingProducts), saleWith(true, false), true, false, u"Te estoy escuchando"_s,
       u"Escuchando"_s, Status::listening, std::nullopt, true, true},
      {"speaking", voiceAt(Step::waitingProducts), saleWith(false, false), false, true, u"Respondiendo"_s,
       u"Hablando"_s, Status::processing, std::nullopt, true, false},
      {"quoting", voiceAt(Step::waitingProducts), saleWith(true, false), false, false, u"Calculando valores"_s,
       u"Procesando"_s, Status::processing, std::nullopt, true, true},
      {"creating the invoice", voiceAt(Step::waitingConfirmation), saleWith(false, true), false, false,
       u"Generando factura"_s, u"Generando"_s, Status::processing, std::nullopt, true, false},
      {"a lookup", voiceAt(Step::resolvingProduct, true), saleWith(false, false), false, false,
       u"Buscando producto"_s, u"Procesando"_s, Status::processing, std::nullopt, true, false},
      {"completed", voiceAt(Step::completed), saleWith(false, false), false, false, u"Factura generada"_s,
       u"Completado"_s, Status::completed, std::nullopt, false, false},
      {"the conversation's error", voiceAt(Step::waitingProducts, false, u" Sin conexión "_s), saleWith(false, false),
       false, false, u"Esperando productos"_s, u"Error"_s, Status::error, u"Sin conexión"_s, false, true},
      {"the sale's error", voiceAt(Step::waitingProducts), saleWith(false, false, u"Cliente no válido"_s), false,
       false, u"Esperando productos"_s, u"Error"_s, Status::error, u"Cliente no válido"_s, false, true},
      {"the error step", voiceAt(Step::error), saleWith(false, false), false, false, u"Ocurrió un problema"_s,
       u"Error"_s, Status::error, u"Ocurrió un problema durante la facturación."_s, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InvoiceVoiceSheetDisplay shown = InvoiceVoiceSheet::derive(c.voice, c.sale, c.listening, c.speaking);
    EXPECT_EQ(shown.subtitle, c.subtitle);
    EXPECT_EQ(shown.statusLabel, c.status);
    // Label and status are checked apart because several labels share one status: Hablando,
    // Procesando and Generando all go with processing.
    EXPECT_EQ(shown.status, c.visual);
    EXPECT_EQ(shown.errorMessage, c.error);
    EXPECT_EQ(shown.busy, c.busy);
    EXPECT_EQ(shown.enabled, c.enabled);
  }
}

TEST(InvoiceVoiceSheetSpeech, ErrorsLevelsAndTheDialogSize) {
  // Raw errors come in upper case, with underscores or as plain words. A timeout and a missed
  // match must read the same to the user, and "no model" gets the general message.
  const std::pair<const char*, QString> errors[] = {
      {"error_SPEECH_TIMEOUT", u"No pude escuchar una instrucción. Intenta nuevamente."_s},
      {"error_no_match", u"No pude escuchar una instrucción. Intenta nuevamente."_s},
      {"Microphone permission denied", u"Tallora necesita permiso para utilizar el micrófono."_s},
      {"not_allowed", u"Tallora necesita permiso para utilizar el micrófono."_s},
      {"recognizer busy", u"El reconocimiento de voz está ocupado. Intenta nuevamente."_s},
      {"no model", u"Ocurrió un problema con el reconocimiento de voz."_s},
  };
  for (const auto& [error, message] : errors) EXPECT_EQ(SpeechErrorText::of(QString::fromLatin1(error)), message) << error;
  // Levels from 0 to 1 pass unchanged and negative ones become 0. Above 1 the value is read on a
  // scale of ten and capped, so 7 gives 0.7 and 40 gives 1.
  const std::pair<double, double> levels[] = {{-3, 0}, {0, 0}, {0.5, 0.5}, {1, 1}, {7, 0.7}, {40, 1}};
  for (const auto& [raw, shown] : levels) EXPECT_DOUBLE_EQ(InvoiceVoiceSheet::calibratedLevel(raw), shown) << raw;
  // The three sizes fit a width 48 less than the given one, held between 520 and 680: 700 gives
  // 652, 1366 stops at 680, and 560 gives 520 rather than 512. The height stops at 760, and 400 is
  // used in full.
  EXPECT_EQ(InvoiceVoicePresenter::dialogSize(QSize(1366, 820)), QSize(680, 760));
  EXPECT_EQ(InvoiceVoicePresenter::dialogSize(QSize(700, 400)), QSize(652, 400));
  EXPECT_EQ(InvoiceVoicePresenter::dialogSize(QSize(560, 1000)), QSize(520, 760));
}

}  // namespace
}  // namespace tallora::testing
