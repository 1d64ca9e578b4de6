#pragma once

#include "core/time/clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace tallora {

class ChannelTokenSource;

// Reconnect policy for a live channel: "try again after a delay unless stopped",
// with generations. Each connection the channel opens belongs to one generation;
// callbacks wrapped with `guarded` and a scheduled reconnect run only while their
// generation is still the current one, so late signals of a replaced or stopped
// socket change nothing.
//
// The delay backs off: it doubles with every reconnect that did not reach the
// server (up to `kMaxDelay`) and starts over once `connected` is called or a
// new generation begins. A server that is down or keeps refusing is asked
// less and less often instead of every few seconds for ever.
class ReconnectScheduler : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kMaxDelay{60000};

  explicit ReconnectScheduler(std::chrono::milliseconds delay, Clock& clock = systemClock(),
                              QObject* parent = nullptr);
  ~ReconnectScheduler() override;

  // The delay the next `schedule` waits.
  std::chrono::milliseconds delay() const { return next_; }

  // Starts a new generation and returns it; cancels a pending reconnect or
  // renewal and starts the back-off over.
  quint64 advance();
  quint64 generation() const { return generation_; }
  bool isCurrent(quint64 generation) const { return generation == generation_; }

  // Runs `reconnect` once after the delay, unless `advance` or `stop` comes
  // first. A later call replaces a pending one. Ignored while a refused token
  // is being renewed: the renewal decides whether and when to reconnect.
  void schedule(std::function<void()> reconnect);
  bool isPending() const { return pending_ != nullptr; }
  // Drops a pending reconnect; the generation and the back-off stay.
  void cancel() { pending_.reset(); }

  // The connection reached the server: the next drop waits the first delay again.
  void connected();

  // The server refused the channel's token `refused`: renews it through
  // `tokens` and runs `reconnect` (which reads the token again) as soon as the
  // session holds another token, whether the renewal brought it or, when no
  // renewal could be had now, it arrives before the back-off ends (until then
  // the channel waits the back-off). Without a token the channel stays down
  // until it is started again. Dropped when the generation is replaced
  // meanwhile. Once such a fresh token was refused too, until the channel
  // reaches the server again, every try waits the back-off: a server that
  // refuses every token is asked less and less often.
  void renewThenSchedule(std::shared_ptr<ChannelTokenSource> tokens, QString refused,
                         std::function<void()> reconnect);
  bool isRenewing() const { return renewing_; }

  // Cancels a pending reconnect and retires the current generation.
  void stop() { advance(); }

  // `callback`, made to do nothing once the current generation is replaced.
  template <typename Callback>
  auto guarded(Callback callback) {
    return [self = QPointer<ReconnectScheduler>(this), generation = generation_,
            callback = std::move(callback)](auto&&... args) {
      if (self && self->isCurrent(generation)) callback(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  void scheduleNow(std::function<void()> reconnect);
  void reconnectWithFreshToken(const std::function<void()>& reconnect);
  // Runs the pending reconnect as soon as `tokens` holds a token other than `refused`.
  void reconnectOnNewToken(const std::shared_ptr<ChannelTokenSource>& tokens, QString refused,
                           std::function<void()> reconnect);
  // Deferred: it may be called from the watch's own slot.
  void dropTokenWatch();

  std::chrono::milliseconds first_;
  std::chrono::milliseconds next_;
  Clock& clock_;
  quint64 generation_ = 0;
  bool renewing_ = false;
  // A reconnect ran at once with a token other than the refused one, and the
  // channel has not reached the server since.
  bool freshTokenTried_ = false;
  std::unique_ptr<TimerHandle> pending_;
  // The context (a child) of the connection to the token source's changes,
  // while a reconnect after a refusal waits for a new token.
  QPointer<QObject> tokenWatch_;
  // Raised by every drop: a dropped watch's late call does nothing.
  quint64 tokenWatchSerial_ = 0;
};

}  // namespace tallora
