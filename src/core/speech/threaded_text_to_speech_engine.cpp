/*
 * Passes each call on an engine to a worker thread and brings the outcome back to the owner's
 * event loop. A public method wraps its engine call in a function; `call` posts that to the
 * thread, starts a timer and suspends until the answer or the timer wakes it. Results and engine
 * events travel back through an inbox object on the owner's thread, guarded by a mutex because the
 * owner may be destroyed meanwhile. The shared worker outlives the owner for as long as jobs still
 * hold it.
 */
#include "core/speech/threaded_text_to_speech_engine.h"

#include "core/async/detached.h"
#include "core/time/clock.h"
#include "platform/errors/platform_error.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <coroutine>
#include <exception>
#include <mutex>
#include <optional>

namespace tallora {
namespace {

const QString kHungMessage = QStringLiteral("El motor de voz no responde.");

// One call's outcome, read and written on the owner's thread only.
struct Pending {
  QVariant value;
  std::exception_ptr error;
  bool settled = false;
  // Set by the timer; an answer that arrives afterwards is dropped.
  bool timedOut = false;
  std::coroutine_handle<> waiter;

  void wake() {
    // The handle is cleared before resuming, so a second wake, such as a timer firing after the
    // answer, finds nobody to resume.
    if (const auto waiting = std::exchange(waiter, {})) waiting.resume();
  }
};

}  // namespace

struct ThreadedTextToSpeechEngine::Worker {
  Make make;
  QThread* thread = nullptr;
  // Lives on the thread; jobs for the engine are posted to it.
  QObject* context = nullptr;
  // Only touched on the thread.
  std::shared_ptr<TextToSpeechEngine> engine;

  // Owner's side.
  std::unique_ptr<QObject> ownerInbox;
  // Read and replaced on the owner's thread only, so they need no lock.
  TextToSpeechHandlers handlers;
  // Never goes back to false: one call past its limit ends the use of this engine.
  bool hung = false;

  // The owner's inbox as the thread sees it: cleared when the owner goes.
  std::mutex mutex;
  QObject* inbox = nullptr;

  void toThread(std::function<void()> job) const { QMetaObject::invokeMethod(context, std::move(job), Qt::QueuedConnection); }
  void toOwner(std::function<void()> job) {
    const std::lock_guard lock(mutex);
    // Posting happens under the lock, so the destructor cannot delete the inbox between the check
    // and the post.
    if (inbox) QMetaObject::invokeMethod(inbox, std::move(job), Qt::QueuedConnection);
  }
};

namespace {

// The engine's events, handed to the owner's thread; weak, so the engine
// holding them does not keep its worker alive.
template <class W>
TextToSpeechHandlers relayTo(std::weak_ptr<W> weak) {
  auto post = [weak](std::function<void(const TextToSpeechHandlers&)> event) {
    const std::shared_ptr<W> worker = weak.lock();
    if (!worker) return;
    // Locked again on delivery, since the worker may go while the event is queued. The handlers
    // are looked up only then, so an event already on its way reaches the ones set last.
    worker->toOwner([weak, event = std::move(event)] {
      if (const std::shared_ptr<W> owner = weak.lock()) event(owner->handlers);
    });
  };
  return TextToSpeechHandlers{
      .onStart = [post] { post([](const TextToSpeechHandlers& h) { if (h.onStart) h.onStart(); }); },
      .onCompletion = [post] { post([](const TextToSpeechHandlers& h) { if (h.onCompletion) h.onCompletion(); }); },
      .onPause = [post] { post([](const TextToSpeechHandlers& h) { if (h.onPause) h.onPause(); }); },
      .onContinue = [post] { post([](const TextToSpeechHandlers& h) { if (h.onContinue) h.onContinue(); }); },
      .onCancel = [post] { post([](const TextToSpeechHandlers& h) { if (h.onCancel) h.onCancel(); }); },
      .onError =
          [post](const QString& message) {
            post([message](const TextToSpeechHandlers& h) {
              if (h.onError) h.onError(message);
            });
          },
  };
}

// Runs one job on the engine's thread. The worker and the work are taken by value, so both live in
// the coroutine's frame across its suspension. Whatever is thrown, by making the engine or by the
// work, is caught here and travels to the caller as its outcome.
template <class W>
QCoro::Task<> runOnThread(std::shared_ptr<W> worker, std::function<QCoro::Task<QVariant>(TextToSpeechEngine&)> work,
                          std::shared_ptr<Pending> pending) {
  QVariant value;
  std::exception_ptr error;
  try {
    // The engine is made by the first job that gets here. If `make` throws, the pointer stays
    // empty and the next call tries again.
    if (!worker->engine) {
      worker->engine = worker->make();
      worker->engine->setHandlers(relayTo(std::weak_ptr<W>(worker)));
    }
    QCoro::Task<QVariant> running = work(*worker->engine);
    value = co_await std::move(running);
  } catch (...) {
    error = std::current_exception();
  }
  worker->toOwner([pending, value, error] {
    // The caller has already been told that the engine hangs, so a late answer changes nothing.
    if (pending->timedOut) return;
    pending->value = value;
    pending->error = error;
    pending->settled = true;
    pending->wake();
  });
}

// A call with no answer, as the calls without one give.
QCoro::Task<QVariant> noAnswer(QCoro::Task<> task) {
  co_await std::move(task);
  co_return QVariant();
}

// On the engine's thread: stops what it says, lets go of it there and ends
// the thread. A failing stop still lets the engine go.
template <class W>
QCoro::Task<> closeOnThread(std::shared_ptr<W> worker) {
  if (worker->engine) {
    try {
      QCoro::Task<> stopping = worker->engine->stop();
      co_await std::move(stopping);
    } catch (...) {
    }
    // Released here, before the thread's event loop ends, so that the worker's last reference,
    // wherever it is dropped, has no engine left to destroy.
    worker->engine.reset();
  }
  QThread::currentThread()->quit();
}

}  // namespace

ThreadedTextToSpeechEngine::ThreadedTextToSpeechEngine(Make make, Clock& clock, std::chrono::milliseconds limit,
                                                       std::chrono::milliseconds shutdownLimit)
    : worker_(std::make_shared<Worker>()), clock_(clock), limit_(limit), shutdownLimit_(shutdownLimit) {
  worker_->make = std::move(make);
  worker_->ownerInbox = std::make_unique<QObject>();
  worker_->inbox = worker_->ownerInbox.get();
  worker_->thread = new QThread;
  worker_->thread->setObjectName(QStringLiteral("speech output"));
  worker_->context = new QObject;
  // Jobs posted to this object run on the thread it lives on. It is moved before the thread
  // starts, and jobs posted before the event loop runs wait in its queue.
  worker_->context->moveToThread(worker_->thread);
  QObject::connect(worker_->thread, &QThread::finished, worker_->context, &QObject::deleteLater);
  QObject::connect(worker_->thread, &QThread::finished, worker_->thread, &QObject::deleteLater);
  worker_->thread->start();
}

ThreadedTextToSpeechEngine::~ThreadedTextToSpeechEngine() {
  {
    const std::lock_guard lock(worker_->mutex);
    // Cleared under the lock before the inbox is deleted: from here on the thread posts nothing to
    // it. Deleting the inbox then discards the answers and events still queued for it.
    worker_->inbox = nullptr;
  }
  worker_->ownerInbox.reset();
  // The engine goes on its own thread, after whatever it is still doing.
  worker_->toThread([worker = worker_] { runDetached(closeOnThread(worker)); });
  QThread* thread = worker_->thread;
  // A thread that ended is deleted now (its pending deleteLater goes with
  // it); one left behind deletes itself if it ends while an event loop runs.
  if (!worker_->hung && thread->wait(QDeadlineTimer(shutdownLimit_))) delete thread;
}

bool ThreadedTextToSpeechEngine::isHung() const { return worker_->hung; }

// Runs `work` on the engine's thread and returns its answer or rethrows its error. Call it on the
// owner's thread, where the answer and the timer are also handled, so the outcome needs no lock.
QCoro::Task<QVariant> ThreadedTextToSpeechEngine::call(Work work) {
  // A local copy, because this object may be destroyed during the wait: after resuming, the code
  // uses locals only.
  const std::shared_ptr<Worker> worker = worker_;
  if (worker->hung) throw PlatformUnavailableError(kHungMessage);
  auto pending = std::make_shared<Pending>();
  worker->toThread([worker, work = std::move(work), pending] { runDetached(runOnThread(worker, work, pending)); });
  // The time counts from the call, not from when the job starts. With the default 8000 ms, if two
  // calls are made together and the first blocks the thread for 5000 ms, the second has 3000 ms
  // left.
  std::unique_ptr<TimerHandle> timer = clock_.startTimer(limit_, [pending] {
    pending->timedOut = true;
    pending->wake();
  });
  struct Outcome {
    Pending* pending;
    // No suspension when the outcome is already there, since its wake has passed and would not
    // come again.
    bool await_ready() const noexcept { return pending->settled || pending->timedOut; }
    void await_suspend(std::coroutine_handle<> waiter) const noexcept { pending->waiter = waiter; }
    void await_resume() const noexcept {}
  };
  Outcome outcome{pending.get()};
  co_await outcome;
  timer.reset();
  // Neither settled nor failed means the timer woke the call. The worker is marked before
  // throwing, so the next call is refused without being queued.
  if (!pending->settled) {
    worker->hung = true;
    throw PlatformUnavailableError(kHungMessage);
  }
  if (pending->error) std::rethrow_exception(pending->error);
  QVariant value = pending->value;
  co_return value;
}

// Stored on the owner's side without a call to the engine, so it works before the engine exists
// and cannot time out.
void ThreadedTextToSpeechEngine::setHandlers(TextToSpeechHandlers handlers) { worker_->handlers = std::move(handlers); }

QCoro::Task<> ThreadedTextToSpeechEngine::awaitSpeakCompletion(bool wait) {
  QCoro::Task<QVariant> calling = call([wait](TextToSpeechEngine& engine) { return noAnswer(engine.awaitSpeakCompletion(wait)); });
  co_await std::move(calling);
}

// The text is captured by value because the function runs later, on the other thread.
QCoro::Task<QVariant> ThreadedTextToSpeechEngine::isLanguageAvailable(QString language) {
  QCoro::Task<QVariant> calling = call([language](TextToSpeechEngine& engine) { return engine.isLanguageAvailable(language); });
  QVariant answer = co_await std::move(calling);
  co_return answer;
}

QCoro::Task<> ThreadedTextToSpeechEngine::setLanguage(QString language) {
  QCoro::Task<QVariant> calling = call([language](TextToSpeechEngine& engine) { return noAnswer(engine.setLanguage(language)); });
  co_await std::move(calling);
}

QCoro::Task<QVariant> ThreadedTextToSpeechEngine::languages() {
  QCoro::Task<QVariant> calling = call([](TextToSpeechEngine& engine) { return engine.languages(); });
  QVariant answer = co_await std::move(calling);
  co_return answer;
}

QCoro::Task<> ThreadedTextToSpeechEngine::setSpeechRate(double rate) {
  QCoro::Task<QVariant> calling = call([rate](TextToSpeechEngine& engine) { return noAnswer(engine.setSpeechRate(rate)); });
  co_await std::move(calling);
}

QCoro::Task<> ThreadedTextToSpeechEngine::setVolume(double volume) {
  QCoro::Task<QVariant> calling = call([volume](TextToSpeechEngine& engine) { return noAnswer(engine.setVolume(volume)); });
  co_await std::move(calling);
}

QCoro::Task<> ThreadedTextToSpeechEngine::setPitch(double pitch) {
  QCoro::Task<QVariant> calling = call([pitch](TextToSpeechEngine& engine) { return noAnswer(engine.setPitch(pitch)); });
  co_await std::move(calling);
}

QCoro::Task<> ThreadedTextToSpeechEngine::setQueueMode(int mode) {
  QCoro::Task<QVariant> calling = call([mode](TextToSpeechEngine& engine) { return noAnswer(engine.setQueueMode(mode)); });
  co_await std::move(calling);
}

// The limit covers the engine's whole `speak` task, so that task has to end within it, however
// long the text takes to say.
QCoro::Task<QVariant> ThreadedTextToSpeechEngine::speak(QString text) {
  QCoro::Task<QVariant> calling = call([text](TextToSpeechEngine& engine) { return engine.speak(text); });
  QVariant answer = co_await std::move(calling);
  co_return answer;
}

// Queued like the other calls: it cannot interrupt one that is blocking the thread, and throws
// once the engine counts as hung.
QCoro::Task<> ThreadedTextToSpeechEngine::stop() {
  QCoro::Task<QVariant> calling = call([](TextToSpeechEngine& engine) { return noAnswer(engine.stop()); });
  co_await std::move(calling);
}

}  // namespace tallora
