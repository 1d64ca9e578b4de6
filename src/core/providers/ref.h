#pragma once

#include "core/errors/app_errors.h"
#include "core/providers/keep_alive_link.h"
#include "core/providers/provider.h"
#include "core/providers/provider_core.h"
#include "core/providers/provider_family.h"
#include "core/providers/provider_subscription.h"
#include "core/providers/state_tracker.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tallora {

namespace detail {

template <class T, class F>
ProviderSubscription<T> listenTo(const std::shared_ptr<ProviderCore>& core, const Provider<T>& provider, F onValue,
                                 bool fireImmediately) {
  auto entry = core->obtain(provider.key(), provider.meta());
  const auto box = core->valueOf(entry);
  std::function<void(const T&)> callback = std::move(onValue);
  Listener listener;
  if (callback) listener.onValue = [callback](const ValueBox& value) { callback(valueOf<T>(value)); };
  ProviderSubscription<T> subscription(core, entry, core->addListener(*entry, std::move(listener)));
  if (fireImmediately && callback) callback(valueOf<T>(*box));
  return subscription;
}

template <NotifierPointer T, class F>
ProviderSubscription<T> listenToState(const std::shared_ptr<ProviderCore>& core, const Provider<T>& provider,
                                      F onState, bool fireImmediately) {
  using Tracker = StateTracker<typename T::element_type>;
  auto entry = core->obtain(provider.key(), provider.meta());
  const auto box = core->valueOf(entry);
  if (!valueOf<T>(*box)) throw StateError(QStringLiteral("El proveedor %1 no tiene notificador.").arg(provider.name()));
  auto tracker = std::make_shared<Tracker>(Tracker::adapt(std::move(onState)));
  Listener listener{
      .onValue =
          [tracker](const ValueBox& value) {
            if (const T& notifier = valueOf<T>(value)) Tracker::attach(tracker, notifier, true);
          },
      .onCancel = [tracker] { tracker->detach(); },
  };
  ProviderSubscription<T> subscription(core, entry, core->addListener(*entry, std::move(listener)));
  Tracker::attach(tracker, valueOf<T>(*box), fireImmediately);
  return subscription;
}

}  // namespace detail

// What a provider's factory gets to reach the rest of the container. Copies
// may be kept (a notifier may hold one to read other providers later); once
// the provider is disposed or rebuilt, every call but `mounted` throws a
// StateError.
class Ref {
 public:
  bool mounted() const;

  // The provider's value, without depending on it.
  template <class T>
  T read(const Provider<T>& provider) const {
    const auto [core, self] = lock();
    return detail::valueOf<T>(*core->valueOf(core->obtain(provider.key(), provider.meta())));
  }

  // The provider's value; when that provider is invalidated, this one is too.
  // Keeps an auto-dispose dependency alive while this value lives.
  template <class T>
  T watch(const Provider<T>& provider) const {
    const auto [core, self] = lock();
    auto dependency = core->obtain(provider.key(), provider.meta());
    const auto box = core->valueOf(dependency);
    core->addDependency(self, dependency);
    return detail::valueOf<T>(*box);
  }

  // The current state of a notifier provider; this provider is invalidated
  // when that state changes or that provider is rebuilt.
  template <NotifierPointer T>
  NotifierStateOf<T> watchState(const Provider<T>& provider) const {
    const T notifier = watch(provider);
    if (!notifier) throw StateError(QStringLiteral("El proveedor %1 no tiene notificador.").arg(provider.name()));
    const auto [core, self] = lock();
    self->connections.push_back(QObject::connect(
        notifier.get(), &StateNotifierBase::changed,
        [weakCore = std::weak_ptr<detail::ProviderCore>(core), weakSelf = std::weak_ptr<detail::Entry>(self),
         generation = self->generation] {
          auto liveCore = weakCore.lock();
          auto liveSelf = weakSelf.lock();
          if (liveCore && liveSelf && liveSelf->generation == generation) liveCore->invalidate(liveSelf);
        }));
    return notifier->state();
  }

  // Calls `onValue(const T&)` whenever the provider gets a new value, until
  // this provider is disposed. Keeps the listened provider alive meanwhile.
  template <class T, class F>
  void listen(const Provider<T>& provider, F onValue, bool fireImmediately = false) const {
    const auto [core, self] = lock();
    self->subscriptions.push_back(detail::listenTo(core, provider, std::move(onValue), fireImmediately));
  }

  // Calls `onState(next)` or `onState(previous, next)` on every state change of
  // a notifier provider (also across its rebuilds), until this provider is disposed.
  template <NotifierPointer T, class F>
  void listenState(const Provider<T>& provider, F onState, bool fireImmediately = false) const {
    const auto [core, self] = lock();
    self->subscriptions.push_back(detail::listenToState(core, provider, std::move(onState), fireImmediately));
  }

  template <class T>
  void invalidate(const Provider<T>& provider) const {
    lock().core->invalidateKey(provider.key());
  }

  template <class T, class Arg>
  void invalidate(const ProviderFamily<T, Arg>& family) const {
    lock().core->invalidateFamily(family.origin());
  }

  void invalidateTenantScoped() const;

  // Runs when this value is disposed; callbacks run newest first.
  void onDispose(std::function<void()> callback) const;

  // Holds an auto-dispose provider past its last watcher (see KeepAliveLink).
  KeepAliveLink keepAlive() const;

  // Disposes this value now; it is rebuilt at the next read (or at the end of
  // the turn when someone listens). Not allowed while building.
  void invalidateSelf() const;

 private:
  friend class detail::ProviderCore;

  struct Locked {
    std::shared_ptr<detail::ProviderCore> core;
    std::shared_ptr<detail::Entry> self;
  };

  Ref(std::weak_ptr<detail::ProviderCore> core, std::weak_ptr<detail::Entry> self, quint64 generation)
      : core_(std::move(core)), self_(std::move(self)), generation_(generation) {}

  Locked lock() const;

  std::weak_ptr<detail::ProviderCore> core_;
  std::weak_ptr<detail::Entry> self_;
  quint64 generation_;
};

}  // namespace tallora
