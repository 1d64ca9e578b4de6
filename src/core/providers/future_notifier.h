#pragma once

#include "core/async/detached.h"
#include "core/providers/async_value.h"
#include "core/providers/state_notifier.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

namespace tallora {

// A notifier whose state is one asynchronously loaded value: the provider
// form of "a future". It starts loading when created; `reload` runs the load
// again and hands its result (or failure) to the caller as well. A result that
// a newer reload overtook, or that arrives after disposal, is not published.
//
//   inline const Provider<std::shared_ptr<FutureNotifier<bool>>> enabledProvider{
//       QStringLiteral("enabledProvider"), [](Ref& ref) {
//         auto prefs = ref.watch(preferencesServiceProvider);
//         return std::make_shared<FutureNotifier<bool>>([prefs] { return prefs->isEnabled(); });
//       }};
template <class T>
class FutureNotifier : public StateNotifier<AsyncValue<T>> {
 public:
  using Loader = std::function<QCoro::Task<T>()>;

  explicit FutureNotifier(Loader loader)
      : StateNotifier<AsyncValue<T>>(AsyncValue<T>::loading()), loader_(std::move(loader)) {
    runDetached(loadQuietly());
  }

  QCoro::Task<T> reload() {
    QPointer<FutureNotifier> self(this);
    const quint64 ticket = ++ticket_;
    // The loader is copied into this frame, so its captures outlive the
    // notifier if it is disposed while the load is suspended.
    const Loader loader = loader_;
    if (!this->state().isLoading()) this->setState(this->state().asLoading());
    try {
      T value = co_await loader();
      if (self && self->ticket_ == ticket) self->setState(AsyncValue<T>::data(value));
      co_return value;
    } catch (...) {
      if (self && self->ticket_ == ticket) self->setState(self->state().withError(std::current_exception()));
      throw;
    }
  }

 private:
  // The failure is in the state; nobody awaits this first load.
  QCoro::Task<> loadQuietly() {
    try {
      co_await reload();
    } catch (...) {
    }
  }

  Loader loader_;
  quint64 ticket_ = 0;
};

}  // namespace tallora
