/*
 * Checks that the lazy speech wrappers call their factory once, at the first call that needs an
 * engine. `made` counts the factory calls, and the test keeps the engine to see what reached it.
 */
#include "platform/speech/lazy_speech_recognizer.h"
#include "platform/speech/lazy_text_to_speech_engine.h"
#include "support/await_task.h"
#include "support/fake_text_to_speech_engine.h"
#include "support/scripted_speech_recognizer.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallora::testing {
namespace {

// The speech module loads when the user first talks: stopping or cancelling
// before that makes no engine, and a vocabulary set before it is handed over.
TEST(LazySpeechEngines, TheRecogniserIsMadeAtItsFirstRealUse) {
  int made = 0;
  auto engine = std::make_shared<ScriptedSpeechRecognizer>();
  LazySpeechRecognizer lazy([&] {
    ++made;
    return engine;
  });
  const SpeechVocabulary vocabulary{{QStringLiteral("agrega")}, {QStringLiteral("Ana")}, {}};
  lazy.setVocabulary(vocabulary);
  awaitTask(lazy.stop());
  awaitTask(lazy.cancel());
  EXPECT_FALSE(lazy.isListening());
  EXPECT_EQ(made, 0);

  EXPECT_TRUE(awaitTask(lazy.initialize({}, {})));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(engine->vocabulary, vocabulary);
  awaitTask(lazy.cancel());
  // One, not two: the cancel made before the engine existed was dropped, not replayed, while this
  // one was passed on.
  EXPECT_EQ(engine->cancelCount, 1);
  EXPECT_EQ(made, 1);
}

TEST(LazySpeechEngines, TheSpeakerIsMadeAtItsFirstRealUse) {
  int made = 0;
  auto engine = std::make_shared<FakeTextToSpeechEngine>();
  LazyTextToSpeechEngine lazy([&] {
    ++made;
    return engine;
  });
  bool started = false;
  // Set while there is no engine, so the wrapper must keep the handlers and give them to the
  // engine it makes. Calling the engine's own onStart below proves they arrived.
  lazy.setHandlers({.onStart = [&] { started = true; }});
  awaitTask(lazy.stop());
  EXPECT_EQ(made, 0);

  awaitTask(lazy.speak(QStringLiteral("Hola")));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(engine->spoken, QStringList{QStringLiteral("Hola")});
  ASSERT_TRUE(engine->handlers.onStart);
  engine->handlers.onStart();
  EXPECT_TRUE(started);
}

}  // namespace
}  // namespace tallora::testing
