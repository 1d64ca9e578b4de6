/*
 * Runs AssistantSpeechService through whole turns of listening, with a scripted recogniser in
 * place of a microphone and a manual clock in place of real time. A test feeds words, pauses,
 * errors or sound levels to the recogniser, moves the clock, then checks the states, texts and
 * levels that the service's signals appended to the fixture's lists. A start or stop that waits on
 * the clock is held as an unfinished task, because the clock has to move before that task is
 * awaited.
 */
#include "core/speech/assistant_speech_service.h"

#include "support/await_task.h"
#include "support/manual_clock.h"
#include "support/scripted_speech_recognizer.h"

#include <gtest/gtest.h>

#include <QList>

#include <cmath>
#include <limits>
#include <memory>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::awaitTask;
using SpeechState = AssistantSpeechState;

// Compared word for word with the service's lastError(), so a change of wording there has to be
// made here too.
const QString kMicrophoneMessage =
    u"No se pudo iniciar el micrófono. Revisa los permisos de micrófono y reconocimiento de voz y vuelve a intentarlo."_s;

class AssistantSpeechServiceTest : public ::testing::Test {
 protected:
  AssistantSpeechServiceTest() {
    QObject::connect(service.get(), &AssistantSpeechService::stateStream, [this](SpeechState s) { states << s; });
    QObject::connect(service.get(), &AssistantSpeechService::textStream, [this](const QString& t) { texts << t; });
    QObject::connect(service.get(), &AssistantSpeechService::soundLevelStream, [this](double l) { levels << l; });
  }

  // Clears the lists after the start, so a test sees only what its own steps emit. A failed
  // ASSERT_TRUE leaves this helper but does not end the calling test.
  void startTurn() {
    ASSERT_TRUE(awaitTask(service->startListening()));
    states.clear();
    texts.clear();
    levels.clear();
  }

  // Releases the button and lets the final results settle on the clock.
  std::optional<QString> release() {
    // The stop must be under way before the clock moves and is awaited last; awaited first, it
    // would wait on a clock that nothing advances.
    auto stopping = service->stopListening();
    clock.advance(900ms);
    return awaitTask(std::move(stopping));
  }

  testing::ManualClock clock;
  std::shared_ptr<testing::ScriptedSpeechRecognizer> recognizer = std::make_shared<testing::ScriptedSpeechRecognizer>();
  // Its initialiser uses the recogniser and the clock, so both must stay declared above it.
  std::shared_ptr<AssistantSpeechService> service = std::make_shared<AssistantSpeechService>(recognizer, clock);
  QList<SpeechState> states;
  QStringList texts;
  QList<double> levels;
};

TEST_F(AssistantSpeechServiceTest, APauseMidSentenceRestartsAfter180msAndJoinsBothPartsWithOneSpace) {
  // Started directly, not through startTurn(), which would clear the states and the first, empty
  // text that are checked below.
  ASSERT_TRUE(awaitTask(service->startListening()));
  // Listening before the recogniser starts, at its "listening" status and once it is seen listening.
  EXPECT_EQ(states, (QList<SpeechState>{SpeechState::initializing, SpeechState::ready, SpeechState::listening, SpeechState::listening,
                                  SpeechState::listening}));
  EXPECT_EQ(recognizer->lastOptions.listenFor, 300s);
  EXPECT_EQ(recognizer->lastOptions.pauseFor, 30s);
  EXPECT_TRUE(recognizer->lastOptions.partialResults);
  EXPECT_FALSE(recognizer->lastOptions.cancelOnError);

  // Each result carries the whole segment so far and replaces the one before: the text becomes
  // "crea un cliente", not "crea un crea un cliente". The trailing spaces are dropped before the
  // next part is joined.
  recognizer->hear(u"crea un"_s);
  recognizer->hear(u"crea un cliente  "_s);
  recognizer->pause();
  EXPECT_TRUE(service->isListening());
  // 179 ms and then 1 ms pin the delay from both sides: still one listen just before 180 ms, a
  // second one exactly at it. The service counts as listening throughout the gap.
  clock.advance(179ms);
  EXPECT_EQ(recognizer->listenCount, 1);
  clock.advance(1ms);
  EXPECT_EQ(recognizer->listenCount, 2);
  recognizer->hear(u"con cédula 1710034065"_s);

  EXPECT_EQ(release(), u"crea un cliente con cédula 1710034065"_s);
  EXPECT_EQ(texts.mid(0, 4), (QStringList{QString(), u"crea un"_s, u"crea un cliente"_s,
                                          u"crea un cliente con cédula 1710034065"_s}))
      << texts.join(u'|').toStdString();
  // A turn that heard words stays in processing until the caller reports that it is done with
  // them.
  EXPECT_EQ(states.last(), SpeechState::processing);
  service->completeProcessing();
  EXPECT_EQ(states.last(), SpeechState::ready);
}

TEST_F(AssistantSpeechServiceTest, ASegmentThatRepeatsTheCommittedTailIsNotAppendedAgain) {
  struct Case {
    QString before;
    QString after;
    QString expected;
  };
  // The new segment is dropped when the committed text already ends with it, ignoring case and
  // repeated spaces, and the first spelling is kept. "te" is dropped because "crear cliente" ends
  // in those letters, although it is no whole word there.
  const QList<Case> cases{
      {u"crear cliente"_s, u"Cliente"_s, u"crear cliente"_s},
      {u"crear nuevo cliente"_s, u"NUEVO   cliente"_s, u"crear nuevo cliente"_s},
      {u"crear cliente"_s, u"te"_s, u"crear cliente"_s},  // compared as text, as the platform's words come
      {u"crear cliente"_s, u"con cédula"_s, u"crear cliente con cédula"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after.toStdString());
    // The cases share one service, so they also show that a new turn starts without the text of
    // the previous one.
    ASSERT_TRUE(awaitTask(service->startListening()));
    recognizer->hear(c.before);
    recognizer->pause();
    clock.advance(180ms);
    recognizer->hear(c.after);
    EXPECT_EQ(release(), c.expected);
    service->completeProcessing();
  }
}

TEST_F(AssistantSpeechServiceTest, APassingErrorRestartsButAPermanentOneEndsTheTurn) {
  startTurn();
  recognizer->hear(u"vender dos"_s);
  states.clear();
  recognizer->fail(u"error_no_match"_s, false);
  // A passing error is recorded in lastError() but shows as listening, not as an error, so the
  // user can go on speaking.
  EXPECT_EQ(states, QList<SpeechState>{SpeechState::listening});
  EXPECT_EQ(service->lastError(), u"error_no_match"_s);
  clock.advance(180ms);
  EXPECT_EQ(recognizer->listenCount, 2);
  recognizer->hear(u"arroz"_s);

  recognizer->fail(u"error_audio"_s, true);
  EXPECT_EQ(states.last(), SpeechState::error);
  EXPECT_EQ(service->lastError(), u"error_audio"_s);
  // The test feeds no sound level, so this 0 comes with the error and lets a level display fall
  // back to rest.
  EXPECT_EQ(levels.last(), 0.0);
  clock.advance(1s);
  EXPECT_EQ(recognizer->listenCount, 2);  // no restart after a permanent error
  recognizer->cancel();
  EXPECT_EQ(release(), u"vender dos arroz"_s);  // what was heard is still there
}

TEST_F(AssistantSpeechServiceTest, ARecognizerThatNeverListensGivesTheMicrophoneErrorAfterTwoSeconds) {
  recognizer->startsListening = false;
  // Not awaited yet: the recogniser never reports that it listens, so the start can end only when
  // the clock reaches the two-second limit.
  auto starting = service->startListening();
  clock.advance(1999ms);
  EXPECT_FALSE(states.contains(SpeechState::error));
  EXPECT_EQ(recognizer->cancelCount, 0);
  clock.advance(1ms);
  EXPECT_FALSE(awaitTask(std::move(starting)));
  EXPECT_EQ(states.last(), SpeechState::error);
  EXPECT_EQ(service->lastError(), kMicrophoneMessage);
  // Giving up also cancels the recogniser, once, so that it is not left half started.
  EXPECT_EQ(recognizer->cancelCount, 1);
  EXPECT_FALSE(service->isListening());
}

TEST_F(AssistantSpeechServiceTest, LevelsCalibrateToTheTurnAndAreSmoothed) {
  startTurn();
  for (double raw : {-2.0, std::numeric_limits<double>::quiet_NaN(), 10.0, std::numeric_limits<double>::infinity(), 4.0,
                     -2.0}) {
    recognizer->level(raw);
  }
  // Six raw values give four levels, because NaN and infinity are skipped and do not disturb the
  // calibration.
  ASSERT_EQ(levels.size(), 4);
  EXPECT_DOUBLE_EQ(levels[0], 0.0);
  EXPECT_DOUBLE_EQ(levels[1], 0.55);
  EXPECT_NEAR(levels[2], 0.5294, 1e-4);
  // The same raw -2 gave 0 at first and gives 0.4130 here, since smoothing moves the level only
  // part of the way down from 0.5294.
  EXPECT_NEAR(levels[3], 0.4130, 1e-4);

  // A new turn calibrates again: its first level is 0 whatever it is.
  EXPECT_EQ(release(), std::nullopt);
  startTurn();
  recognizer->level(50);
  EXPECT_EQ(levels, QList<double>{0.0});
}

TEST_F(AssistantSpeechServiceTest, ReleasingWithoutWordsGivesNothingAndAStopOutsideATurnGivesTheLastTextAgain) {
  startTurn();
  EXPECT_EQ(release(), std::nullopt);
  EXPECT_EQ(states.last(), SpeechState::ready);

  startTurn();
  // These words arrive only when the recogniser is stopped, so the release has to wait for them
  // before it decides that nothing was said.
  recognizer->finalWordsOnStop = u"  consultar stock de arroz "_s;
  EXPECT_EQ(release(), u"consultar stock de arroz"_s);
  states.clear();
  // Awaited without moving the clock: with no turn open there are no final results to wait for.
  EXPECT_EQ(awaitTask(service->stopListening()), u"consultar stock de arroz"_s);
  EXPECT_EQ(states, QList<SpeechState>{SpeechState::processing});
}

TEST_F(AssistantSpeechServiceTest, ReleasingWhileTheStartInitialisesWinsOverTheStart) {
  recognizer->holdInitialize = true;
  auto starting = service->startListening();
  auto stopping = service->stopListening();
  // The stop must end while initialisation is still held. Once that is released, the start finds
  // its turn gone, answers false and never calls listen.
  EXPECT_EQ(awaitTask(std::move(stopping)), std::nullopt);
  recognizer->releaseInitialize();
  EXPECT_FALSE(awaitTask(std::move(starting)));
  EXPECT_FALSE(states.contains(SpeechState::listening));
  EXPECT_EQ(recognizer->listenCount, 0);
}

TEST_F(AssistantSpeechServiceTest, CancelDropsTheTextAndDisposeSilencesEverything) {
  startTurn();
  recognizer->hear(u"crear cliente"_s);
  awaitTask(service->cancelListening());
  EXPECT_EQ(texts.last(), QString());
  EXPECT_EQ(states.last(), SpeechState::ready);
  // Unlike a stop after a finished turn, which gives the last text again, a stop after a cancel
  // has nothing to give.
  EXPECT_EQ(awaitTask(service->stopListening()), std::nullopt);

  startTurn();
  awaitTask(service->dispose());
  EXPECT_FALSE(recognizer->isListening());
  states.clear();
  recognizer->hear(u"hola"_s);
  recognizer->pause();
  // Well past the 180 ms restart delay, so a restart left pending by the pause would show up in
  // listenCount.
  clock.advance(1s);
  EXPECT_FALSE(awaitTask(service->startListening()));
  EXPECT_FALSE(awaitTask(service->initialize()));
  EXPECT_EQ(awaitTask(service->stopListening()), std::nullopt);
  service->completeProcessing();
  EXPECT_TRUE(states.isEmpty());
  // One listen for each of the two turns started above, and none after dispose.
  EXPECT_EQ(recognizer->listenCount, 2);
}

TEST_F(AssistantSpeechServiceTest, InitialisationReportsAnUnavailableOrFailingRecognizer) {
  recognizer->available = false;
  EXPECT_FALSE(awaitTask(service->startListening()));
  EXPECT_EQ(states, (QList<SpeechState>{SpeechState::initializing, SpeechState::unavailable}));
  EXPECT_EQ(service->lastError(), u"El reconocimiento de voz no está disponible en este dispositivo."_s);

  states.clear();
  recognizer->initializeFailure = u"pocketsphinx: no acoustic model"_s;
  EXPECT_FALSE(awaitTask(service->initialize()));
  EXPECT_EQ(states, (QList<SpeechState>{SpeechState::initializing, SpeechState::error}));
  EXPECT_EQ(service->lastError(), u"pocketsphinx: no acoustic model"_s);

  // Each call runs in full again: the recogniser may have come back.
  recognizer->initializeFailure.clear();
  recognizer->available = true;
  EXPECT_TRUE(awaitTask(service->initialize()));
  // One initialisation from startListening() and two from initialize(): neither failure is
  // remembered as final.
  EXPECT_EQ(recognizer->initializeCount, 3);
}

}  // namespace
}  // namespace tallora
