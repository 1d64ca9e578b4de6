/*
 * Drives the text-to-speech engine over its speechd backend and checks which voice it picks and
 * which events one utterance raises. The handlers append to a shared event list, which is emptied
 * before each case, so the final comparison sees that case's events alone. Each case sets the
 * language before speaking, then waits for the utterance to end.
 */
#include "platform/speech/qt_text_to_speech_engine.h"

#include "support/await_task.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QVoice>

#include <QStringList>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;

// Spoken through a private speech-dispatcher with espeak-ng's voices
// (tests/assistant/run_with_speech_dispatcher.sh, CTest's
// assistant_speech_dispatcher); elsewhere it skips, saying why.
TEST(SpeechDispatcherOutput, SpeaksSpanishFromStartToFinishInTheChosenVoice) {
  if (qEnvironmentVariableIsEmpty("TALLORA_TEST_SPEECHD_ADDRESS")) {
    // The fallback text is used only when the reason variable is unset; one set to an empty string
    // gives an empty reason.
    GTEST_SKIP() << qPrintable(qEnvironmentVariable("TALLORA_TEST_SPEECHD_SKIP",
                                                    u"no se inició un speech-dispatcher privado"_s));
  }
  QtTextToSpeechEngine engine(u"speechd"_s);
  QStringList events;
  engine.setHandlers({.onStart = [&] { events << u"start"_s; },
                      .onCompletion = [&] { events << u"finished"_s; },
                      .onCancel = [&] { events << u"cancelled"_s; },
                      .onError = [&](const QString& message) { events << u"error: "_s + message; }});

  const QStringList languages = awaitTask(engine.languages()).toStringList();
  EXPECT_TRUE(languages.contains(u"es-419"_s)) << qPrintable(languages.join(u' '));
  // Spain's voice is espeak-ng's plain "es" (QLocale's default territory for Spanish).
  EXPECT_TRUE(languages.contains(u"es"_s)) << qPrintable(languages.join(u' '));

  struct Case {
    QString language;
    QLocale::Territory voiceTerritory;
    QString sentence;
  };
  // Ecuador's Spanish is spoken with espeak-ng's Latin American voice.
  const QList<Case> cases{
      {u"es-EC"_s, QLocale::LatinAmerica, u"El cliente Ana Pérez fue creado con cédula uno siete uno cero."_s},
      {u"es-ES"_s, QLocale::Spain, u"¿Desea imprimir el comprobante de la venta?"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language.toStdString());
    // Without this, the last case's "finished" would satisfy the wait below before the new
    // sentence had ended.
    events.clear();
    awaitTask(engine.setLanguage(c.language));
    EXPECT_EQ(engine.voice().locale().language(), QLocale::Spanish) << qPrintable(engine.voice().name());
    EXPECT_EQ(engine.voice().locale().territory(), c.voiceTerritory) << qPrintable(engine.voice().name());

    EXPECT_EQ(awaitTask(engine.speak(c.sentence)).toInt(), 1);
    // Any event but "start" ends the wait, so a cancel or an error shows up in the comparison
    // below instead of running out the time limit. A timeout leaves the test here, before the next
    // case.
    ASSERT_TRUE(testing::waitFor([&] { return !events.isEmpty() && events.last() != u"start"_s; }, 30000))
        << qPrintable(events.join(u", "_s));
    EXPECT_EQ(events, QStringList({u"start"_s, u"finished"_s}));
  }
}

}  // namespace
}  // namespace tallora
