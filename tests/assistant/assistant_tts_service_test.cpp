/*
 * Checks how AssistantTtsService sets up a voice, speaks a text and turns the engine's callbacks
 * into states. A fake engine records what it is told and a manual clock runs the time limits, so a
 * test plays the engine by calling its handlers and then reads the recorded states. Two kinds of
 * failure are kept apart: an error event during speech leaves the service usable, while a refused
 * text, a failed setup or an engine that does not answer ends it for good.
 */
#include "core/speech/assistant_tts_service.h"

#include "support/await_task.h"
#include "support/fake_text_to_speech_engine.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <QList>

#include <memory>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::awaitTask;
using TtsState = AssistantTtsState;

class AssistantTtsServiceTest : public ::testing::Test {
 protected:
  AssistantTtsServiceTest() {
    // Gives the setup a language at its first question, so tests about other things need not
    // arrange one.
    engine->availability = {{u"es-EC"_s, true}};
    QObject::connect(service.get(), &AssistantTtsService::stateStream, [this](TtsState s) { states << s; });
  }
  // Lets go of any call still held, so a test that stops early does not leave a speak waiting for
  // its answer.
  ~AssistantTtsServiceTest() override { engine->releaseHeld(); }

  testing::ManualClock clock;
  std::shared_ptr<testing::FakeTextToSpeechEngine> engine = std::make_shared<testing::FakeTextToSpeechEngine>();
  // Built from the engine and the clock, which must therefore be declared first.
  std::shared_ptr<AssistantTtsService> service = std::make_shared<AssistantTtsService>(engine, clock);
  QList<TtsState> states;
};

TEST_F(AssistantTtsServiceTest, TheLanguageIsTheFirstSpanishTheEngineOffers) {
  struct Case {
    const char* name;
    QHash<QString, QVariant> availability;
    QVariant listed;
    QString expected;
  };
  // The questions go from es-EC to es-ES to es-US, and the engine's own list is read only when
  // none of them is a yes. An answer may be a bool or an integer; the text "true" counts as a no.
  const QList<Case> cases{
      {"Spain's when Ecuador's is missing", {{u"es-EC"_s, false}, {u"es-ES"_s, true}, {u"es-US"_s, true}}, {}, u"es-ES"_s},
      {"an integer 1 is a yes", {{u"es-EC"_s, 1}}, {}, u"es-EC"_s},
      {"an integer 0 is a no, a failing question too", {{u"es-EC"_s, 0}, {u"es-US"_s, 1}}, {}, u"es-US"_s},
      {"a text is not a yes", {{u"es-EC"_s, u"true"_s}, {u"es-ES"_s, 1}}, {}, u"es-ES"_s},
      {"else the first listed Spanish, as written",
       {{u"es-EC"_s, false}},
       QVariantList{u"en-US"_s, u"ES-MX"_s, u"es-419"_s},
       u"ES-MX"_s},
      {"else the engine's default", {}, QVariantList{u"en-US"_s}, QString()},
      {"a list that is no list leaves the default", {}, u"es-ES"_s, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh engine and service for each case, because a service that has been set up would not
    // choose its language again.
    auto fake = std::make_shared<testing::FakeTextToSpeechEngine>();
    fake->availability = c.availability;
    fake->languageList = c.listed;
    AssistantTtsService tts(fake, clock);
    EXPECT_TRUE(awaitTask(tts.initialize()));
    EXPECT_EQ(fake->language, c.expected);
  }
}

TEST_F(AssistantTtsServiceTest, SpeakingSetsUpTheVoiceOnceAndFollowsTheEngineEvents) {
  // No initialize() comes first: speak() runs the setup itself, and trims the text before it hands
  // it over.
  EXPECT_TRUE(awaitTask(service->speak(u"  Cliente creado.  "_s)));
  EXPECT_EQ(engine->spoken, QStringList{u"Cliente creado."_s});
  EXPECT_EQ(engine->rate, 0.45);
  EXPECT_EQ(engine->volume, 1.0);
  EXPECT_EQ(engine->pitch, 1.0);
  EXPECT_EQ(engine->queueMode, 0);
  // Speaking is already shown when the engine accepts the text, before its start event.
  EXPECT_EQ(states, (QList<TtsState>{TtsState::initializing, TtsState::ready, TtsState::speaking}));

  states.clear();
  engine->handlers.onStart();
  EXPECT_TRUE(service->isSpeaking());
  engine->handlers.onPause();
  EXPECT_FALSE(service->isSpeaking());
  engine->handlers.onContinue();
  engine->handlers.onError(u"audio lost"_s);
  EXPECT_EQ(states, (QList<TtsState>{TtsState::speaking, TtsState::paused, TtsState::speaking, TtsState::error}));
  EXPECT_EQ(service->lastError(), u"audio lost"_s);

  // An engine's error event is not final; a speak during an utterance stops it first.
  states.clear();
  engine->handlers.onStart();
  EXPECT_TRUE(awaitTask(service->speak(u"¿Cuál es el correo?"_s)));
  EXPECT_EQ(engine->stopCount, 1);
  // The ready in the middle comes from stopping the first utterance. No initializing appears,
  // since the setup is not repeated.
  EXPECT_EQ(states, (QList<TtsState>{TtsState::speaking, TtsState::ready, TtsState::speaking}));
  EXPECT_EQ(service->lastError(), std::nullopt);
  engine->handlers.onCompletion();
  EXPECT_EQ(states.last(), TtsState::ready);
}

TEST_F(AssistantTtsServiceTest, ABlankTextIsNotSpokenAndTheEngineIsNotTouched) {
  EXPECT_FALSE(awaitTask(service->speak(u" \n\t "_s)));
  EXPECT_TRUE(states.isEmpty());
  // The setup would have made this 0.45, so -1 shows that not even the setup ran.
  EXPECT_EQ(engine->rate, -1);
}

TEST_F(AssistantTtsServiceTest, AnEngineSilentForEightSecondsSilencesTheServiceForGood) {
  engine->heldSpeaking = true;
  auto speaking = service->speak(u"Hola"_s);
  // The limit is exact: no error at 7999 ms, an error at 8000 ms.
  clock.advance(7999ms);
  EXPECT_FALSE(states.contains(TtsState::error));
  clock.advance(1ms);
  EXPECT_FALSE(awaitTask(std::move(speaking)));
  EXPECT_EQ(states.last(), TtsState::error);
  EXPECT_EQ(service->lastError(), u"TimeoutException: El motor de voz no respondió en 8 segundos."_s);

  engine->releaseHeld();  // a late answer changes nothing
  EXPECT_FALSE(awaitTask(service->speak(u"Adiós"_s)));
  awaitTask(service->stop());
  // Still the one text from before the timeout: neither the second speak nor the stop is passed on
  // to the engine.
  EXPECT_EQ(engine->spoken.size(), 1);
  EXPECT_EQ(engine->stopCount, 0);
}

// speech-dispatcher without a sound output takes the text and never says
// that it started or ended: the answer is not shown as spoken for ever.
TEST_F(AssistantTtsServiceTest, AnUtteranceTheEngineNeverEndsCountsAsEndedAfterItsTime) {
  const QString text = u"No pude identificar completamente lo que deseas hacer."_s;
  const auto spokenFor = AssistantTtsService::utteranceLimit(text.size());
  struct Case {
    const char* name;
    bool starts;
    std::chrono::milliseconds limit;
  };
  // Until the engine reports a start the fixed start limit applies; from then on, a limit worked
  // out from the length of the text.
  for (const Case& c : {Case{"never started", false, AssistantTtsService::kStartLimit},
                        Case{"started, never ended", true, spokenFor}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(awaitTask(service->speak(text)));
    if (c.starts) engine->handlers.onStart();
    // Cleared after the start event, so what follows can come only from the time limit.
    states.clear();
    clock.advance(c.limit - 1ms);
    EXPECT_TRUE(states.isEmpty());
    clock.advance(1ms);
    // Running out of time ends in ready, not in error, and the same service speaks again in the
    // next round.
    EXPECT_EQ(states, QList<TtsState>{TtsState::ready});
    EXPECT_FALSE(service->isSpeaking());
  }
  // One the engine ends in time is left to it: nothing more is said later.
  ASSERT_TRUE(awaitTask(service->speak(text)));
  engine->handlers.onStart();
  clock.advance(spokenFor / 2);
  engine->handlers.onCompletion();
  states.clear();
  // One and a half limits after the start. A timer that outlived the completion would add a second
  // ready here.
  clock.advance(spokenFor);
  EXPECT_TRUE(states.isEmpty());
  // Nor is a paused one: it resumes with its whole time again.
  ASSERT_TRUE(awaitTask(service->speak(text)));
  engine->handlers.onStart();
  engine->handlers.onPause();
  states.clear();
  // Twice the limit passes while paused, so the pause must stop the timer and not merely hide its
  // result.
  clock.advance(spokenFor * 2);
  EXPECT_TRUE(states.isEmpty());
  engine->handlers.onContinue();
  clock.advance(spokenFor);
  EXPECT_EQ(states, (QList<TtsState>{TtsState::speaking, TtsState::ready}));
  // Nor one the engine reported an error for, before or after its start: the
  // error stays when its time would have passed.
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "error after the start" : "error before the start");
    ASSERT_TRUE(awaitTask(service->speak(text)));
    if (started) engine->handlers.onStart();
    engine->handlers.onError(u"audio lost"_s);
    states.clear();
    // Both limits added together, so whichever timer was running when the error came would have
    // fired by now and replaced the error with ready.
    clock.advance(AssistantTtsService::kStartLimit + spokenFor);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(service->lastError(), u"audio lost"_s);
    EXPECT_FALSE(service->isSpeaking());
  }
}

TEST_F(AssistantTtsServiceTest, ARefusedTextOrAFailedSetupIsFinal) {
  engine->speakAnswer = -1;
  EXPECT_FALSE(awaitTask(service->speak(u"Hola"_s)));
  EXPECT_EQ(service->lastError(), u"El motor de voz no pudo reproducir el mensaje."_s);
  // The engine would accept a text now, but the count of spoken texts stays at 1: after a refusal
  // the service no longer asks it.
  engine->speakAnswer = 1;
  EXPECT_FALSE(awaitTask(service->speak(u"Hola"_s)));
  EXPECT_EQ(engine->spoken.size(), 1);

  // Needs its own engine and service, as the fixture's service has just been ended by the refusal.
  auto broken = std::make_shared<testing::FakeTextToSpeechEngine>();
  broken->failSetting = u"rate"_s;
  AssistantTtsService tts(broken, clock);
  QList<TtsState> seen;
  QObject::connect(&tts, &AssistantTtsService::stateStream, [&](TtsState s) { seen << s; });
  EXPECT_FALSE(awaitTask(tts.speak(u"Hola"_s)));
  EXPECT_EQ(seen, (QList<TtsState>{TtsState::initializing, TtsState::error}));
  EXPECT_EQ(tts.lastError(), u"rate refused"_s);
  // Answers false again without another attempt, so a failed setup stays failed for the life of
  // this service.
  EXPECT_FALSE(awaitTask(tts.initialize()));
  EXPECT_TRUE(broken->spoken.isEmpty());
}

}  // namespace
}  // namespace tallora
