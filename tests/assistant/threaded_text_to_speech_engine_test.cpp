#include "core/speech/threaded_text_to_speech_engine.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/speech/assistant_speech_providers.h"
#include "core/time/clock_provider.h"
#include "customers/customers_fixture.h"
#include "features/assistant/presentation/providers/assistant_providers.h"
#include "support/await_task.h"
#include "support/fake_text_to_speech_engine.h"
#include "support/manual_clock.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <thread>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::awaitTask;
using testing::waitFor;

// Speech output whose daemon accepted the connection and never answers: like
// speech-dispatcher's client, `stop` blocks the calling thread (here until the
// test lets it go). `speak` is accepted and the utterance starts, but it never
// ends.
struct Daemon {
  QSemaphore gate;
  std::atomic<QThread*> madeOn{nullptr};
  std::atomic<int> blockedCalls{0};
  std::atomic<bool> engineGone{false};
  bool hangsOnSpeak = false;
};

class HangingEngine final : public TextToSpeechEngine {
 public:
  explicit HangingEngine(std::shared_ptr<Daemon> daemon) : daemon_(std::move(daemon)) {
    daemon_->madeOn = QThread::currentThread();
  }
  ~HangingEngine() override { daemon_->engineGone = true; }

  void setHandlers(TextToSpeechHandlers handlers) override { handlers_ = std::move(handlers); }
  QCoro::Task<> awaitSpeakCompletion(bool) override { co_return; }
  QCoro::Task<QVariant> isLanguageAvailable(QString language) override { co_return language == u"es-ES"_s; }
  QCoro::Task<> setLanguage(QString) override { co_return; }
  QCoro::Task<QVariant> languages() override { co_return QVariantList{u"es-ES"_s}; }
  QCoro::Task<> setSpeechRate(double) override { co_return; }
  QCoro::Task<> setVolume(double) override { co_return; }
  QCoro::Task<> setPitch(double) override { co_return; }
  QCoro::Task<> setQueueMode(int) override { co_return; }
  QCoro::Task<QVariant> speak(QString) override {
    if (daemon_->hangsOnSpeak) block();
    if (handlers_.onStart) handlers_.onStart();
    co_return 1;
  }
  QCoro::Task<> stop() override {
    block();
    co_return;
  }

 private:
  void block() {
    ++daemon_->blockedCalls;
    daemon_->gate.acquire();
  }
  std::shared_ptr<Daemon> daemon_;
  TextToSpeechHandlers handlers_;
};

// Lets every blocked call go, and waits until the engine's thread has ended.
void releaseDaemon(Daemon& daemon) {
  daemon.gate.release(100);
  ASSERT_TRUE(waitFor([&] { return daemon.engineGone.load(); }));
  testing::flushDeletes();
}

QCoro::Task<> recordOutcome(QCoro::Task<> task, std::shared_ptr<std::optional<bool>> failed) {
  try {
    co_await std::move(task);
    *failed = false;
  } catch (...) {
    *failed = true;
  }
}

TEST(ThreadedTextToSpeechEngine, ACallTheEngineNeverAnswersIsGivenUpAtItsLimitAndLaterCallsFailAtOnce) {
  testing::ManualClock clock;
  auto daemon = std::make_shared<Daemon>();
  auto engine = std::make_shared<ThreadedTextToSpeechEngine>(
      [daemon] { return std::make_shared<HangingEngine>(daemon); }, clock);

  // Were the engine called on this thread, the test would hang right here.
  auto failed = std::make_shared<std::optional<bool>>();
  runDetached(recordOutcome(engine->stop(), failed));
  ASSERT_TRUE(waitFor([&] { return daemon->blockedCalls == 1; }));
  EXPECT_NE(daemon->madeOn.load(), QThread::currentThread());
  EXPECT_FALSE(failed->has_value());

  clock.advance(ThreadedTextToSpeechEngine::kCallLimit - 1ms);
  EXPECT_FALSE(failed->has_value());
  clock.advance(1ms);
  ASSERT_TRUE(failed->has_value());
  EXPECT_TRUE(**failed);
  EXPECT_TRUE(engine->isHung());

  // The next call is not queued behind the hung one.
  EXPECT_ANY_THROW(awaitTask(engine->speak(u"Hola"_s)));
  EXPECT_EQ(daemon->blockedCalls, 1);

  // Letting go of the engine does not wait for its thread.
  engine.reset();
  releaseDaemon(*daemon);
}

TEST(ThreadedTextToSpeechEngine, AnswersAndEventsComeBackOnTheCallersThread) {
  testing::ManualClock clock;
  std::shared_ptr<testing::FakeTextToSpeechEngine> inner;
  std::atomic<QThread*> madeOn{nullptr};
  auto engine = std::make_shared<ThreadedTextToSpeechEngine>(
      [&]() -> std::shared_ptr<TextToSpeechEngine> {
        madeOn = QThread::currentThread();
        inner = std::make_shared<testing::FakeTextToSpeechEngine>();
        inner->availability = {{u"es-EC"_s, 1}};
        inner->speakAnswer = -1;
        return inner;
      },
      clock);
  QThread* eventThread = nullptr;
  engine->setHandlers({.onStart = [&] { eventThread = QThread::currentThread(); }});

  EXPECT_EQ(awaitTask(engine->isLanguageAvailable(u"es-EC"_s)), QVariant(1));
  EXPECT_ANY_THROW(awaitTask(engine->isLanguageAvailable(u"es-AR"_s)));
  EXPECT_EQ(awaitTask(engine->speak(u"Listo."_s)), QVariant(-1));
  EXPECT_NE(madeOn.load(), QThread::currentThread());
  EXPECT_EQ(inner->spoken, QStringList{u"Listo."_s});
  EXPECT_FALSE(engine->isHung());

  // The engine reports from a thread of its own.
  std::thread([&] { inner->handlers.onStart(); }).join();
  ASSERT_TRUE(waitFor([&] { return eventThread != nullptr; }));
  EXPECT_EQ(eventThread, QThread::currentThread());
}

// What the app's speech output leaves behind when the app closes: the
// container is disposed after the event loop has ended, so nothing may wait
// for a later event. Disposing it stops the engine, releases it on its own
// thread and ends that thread before the container is gone.
struct EngineLife {
  std::atomic<QThread*> madeOn{nullptr};
  std::atomic<bool> stoppedBeforeRelease{false};
  std::atomic<QThread*> releasedOn{nullptr};
};

// A speaker whose making and release are recorded.
std::shared_ptr<TextToSpeechEngine> recordedEngine(std::shared_ptr<EngineLife> life) {
  life->madeOn = QThread::currentThread();
  auto* engine = new testing::FakeTextToSpeechEngine;
  engine->availability = {{u"es-EC"_s, 1}};
  return std::shared_ptr<TextToSpeechEngine>(engine, [life](testing::FakeTextToSpeechEngine* released) {
    life->stoppedBeforeRelease = released->stopCount > 0;
    life->releasedOn = QThread::currentThread();
    delete released;
  });
}

TEST(ThreadedTextToSpeechEngine, DisposingTheContainerEndsTheSpeechThreadWithoutTheEventLoop) {
  testing::ManualClock clock;
  auto life = std::make_shared<EngineLife>();
  auto container = std::make_unique<ProviderContainer>();
  container->overrideProvider(clockProvider, [&clock](Ref&) -> Clock* { return &clock; });
  container->overrideProvider(textToSpeechEngineProvider, [&clock, life](Ref&) -> std::shared_ptr<TextToSpeechEngine> {
    return std::make_shared<ThreadedTextToSpeechEngine>([life] { return recordedEngine(life); }, clock);
  });
  ASSERT_TRUE(awaitTask(container->read(assistantTtsServiceProvider)->speak(u"Hasta luego."_s)));
  ASSERT_NE(life->madeOn.load(), nullptr);
  ASSERT_NE(life->madeOn.load(), QThread::currentThread());
  const QPointer<QThread> thread(life->madeOn.load());

  // As the app closes: no event is handled after this line.
  container.reset();

  EXPECT_TRUE(life->stoppedBeforeRelease);
  EXPECT_EQ(life->releasedOn.load(), life->madeOn.load());
  EXPECT_TRUE(thread.isNull()) << "the speech thread still runs";
}

TEST(ThreadedTextToSpeechEngine, LettingGoWaitsForTheThreadNoLongerThanItsLimit) {
  testing::ManualClock clock;
  auto daemon = std::make_shared<Daemon>();
  auto engine = std::make_shared<ThreadedTextToSpeechEngine>(
      [daemon] { return std::make_shared<HangingEngine>(daemon); }, clock, ThreadedTextToSpeechEngine::kCallLimit, 0ms);
  ASSERT_EQ(awaitTask(engine->speak(u"Hola"_s)), QVariant(1));
  ASSERT_FALSE(engine->isHung());

  // Its stop blocks in the daemon: the release returns all the same.
  engine.reset();
  ASSERT_TRUE(waitFor([&] { return daemon->blockedCalls == 1; }));
  EXPECT_FALSE(daemon->engineGone);
  releaseDaemon(*daemon);
}

// The assistant over speech output that accepts an utterance and never
// answers again: the conversation goes on, and closing does not freeze.
class AssistantOverHungSpeechTest : public testing::CustomersFixture {
 protected:
  void SetUp() override {
    CustomersFixture::SetUp();
    container->overrideProvider(textToSpeechEngineProvider, [this](Ref&) -> std::shared_ptr<TextToSpeechEngine> {
      return std::make_shared<ThreadedTextToSpeechEngine>(
          [daemon = daemon] { return std::make_shared<HangingEngine>(daemon); }, clock);
    });
  }
  void TearDown() override {
    container.reset();
    releaseDaemon(*daemon);
    CustomersFixture::TearDown();
  }
  std::shared_ptr<AssistantNotifier> assistant() { return container->read(assistantProvider); }
  const AssistantState& now() { return assistant()->state(); }

  std::shared_ptr<Daemon> daemon = std::make_shared<Daemon>();
};

TEST_F(AssistantOverHungSpeechTest, TheConversationGoesOnAndClosingReturns) {
  awaitTask(assistant()->open());
  ASSERT_TRUE(now().ttsAvailable);

  awaitTask(assistant()->submitText(u"ayuda"_s));
  ASSERT_EQ(now().messages.size(), 2);
  ASSERT_TRUE(waitFor([&] { return now().isSpeaking; }));
  const QString firstAnswer = now().messages.last().text;

  // Typed while the answer "plays": the stop that would end it never answers.
  runDetached(assistant()->submitText(u"crear cliente"_s));
  ASSERT_TRUE(waitFor([&] { return daemon->blockedCalls == 1; }));
  clock.advance(ThreadedTextToSpeechEngine::kCallLimit);
  ASSERT_TRUE(waitFor([&] { return now().messages.size() == 4; }));
  EXPECT_FALSE(now().isSpeaking);
  EXPECT_FALSE(now().isProcessing);
  // The spoken answer is reported failed; its text stays in the chat.
  EXPECT_TRUE(container->read(assistantTtsServiceProvider)->lastError().has_value());
  EXPECT_EQ(now().messages[0].text, u"ayuda"_s);
  EXPECT_EQ(now().messages[1].text, firstAnswer);
  EXPECT_EQ(now().messages[2].text, u"crear cliente"_s);

  // Closing and opening again do not wait on speech.
  awaitTask(assistant()->close(false));
  EXPECT_FALSE(now().isOpen);
  awaitTask(assistant()->open());
  EXPECT_TRUE(now().isOpen);
  awaitTask(assistant()->submitText(u"ayuda"_s));
  EXPECT_EQ(now().messages.size(), 6);
  EXPECT_EQ(daemon->blockedCalls, 1);
}

}  // namespace
}  // namespace tallora
