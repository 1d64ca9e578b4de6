#pragma once

#include "core/providers/state_notifier.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace tallora::detail {

// Follows the state of whichever notifier a provider currently holds and
// reports (previous, next) pairs, also when the provider is rebuilt with a
// new notifier.
template <class N>
class StateTracker {
 public:
  using State = typename N::StateType;
  using Callback = std::function<void(const State& previous, const State& next)>;

  // Accepts `void(const State& next)` or `void(const State& previous, const State& next)`.
  template <class F>
  static Callback adapt(F callback) {
    if constexpr (std::is_invocable_v<F&, const State&, const State&>) {
      return Callback(std::move(callback));
    } else {
      return [callback = std::move(callback)](const State&, const State& next) mutable { callback(next); };
    }
  }

  explicit StateTracker(Callback callback) : callback_(std::move(callback)) {}
  ~StateTracker() { QObject::disconnect(connection_); }
  StateTracker(const StateTracker&) = delete;
  StateTracker& operator=(const StateTracker&) = delete;

  // Starts following `notifier`; with `announce` the callback hears about the
  // switch at once (previous equals next on the very first call).
  static void attach(const std::shared_ptr<StateTracker>& self, const std::shared_ptr<N>& notifier, bool announce) {
    QObject::disconnect(self->connection_);
    const State next = notifier->state();
    const std::optional<State> previous = std::exchange(self->last_, next);
    N* raw = notifier.get();
    self->connection_ = QObject::connect(raw, &StateNotifierBase::changed,
                                         [weak = std::weak_ptr<StateTracker>(self), raw] {
                                           if (auto tracker = weak.lock()) tracker->onChanged(*raw);
                                         });
    if (announce) self->callback_(previous.value_or(next), next);
  }

  void detach() { QObject::disconnect(connection_); }

 private:
  void onChanged(const N& notifier) {
    const State next = notifier.state();
    const State previous = last_.value_or(next);
    last_ = next;
    callback_(previous, next);
  }

  Callback callback_;
  std::optional<State> last_;
  QMetaObject::Connection connection_;
};

}  // namespace tallora::detail
