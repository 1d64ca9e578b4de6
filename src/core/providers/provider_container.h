#pragma once

#include "core/providers/provider.h"
#include "core/providers/provider_core.h"
#include "core/providers/provider_family.h"
#include "core/providers/provider_subscription.h"
#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"

#include <QObject>

#include <functional>
#include <memory>
#include <type_traits>

namespace tallora {

// Owns every provider's value for one engine (each window has its own).
// Values are created on first use; keep-alive values live until invalidated or
// until the container goes, auto-dispose values go at the end of the event-loop
// turn in which their last watcher, listener or dependent went. Disposing a
// value runs its `Ref::onDispose` callbacks newest first, cancels what its
// build listened to, disposes a notifier value and invalidates its dependents.
// Single-threaded, like the rest of the app's code.
class ProviderContainer : public QObject {
  Q_OBJECT

 public:
  explicit ProviderContainer(QObject* parent = nullptr);
  ~ProviderContainer() override;

  template <class T>
  T read(const Provider<T>& provider) {
    return detail::valueOf<T>(*core_->valueOf(core_->obtain(provider.key(), provider.meta())));
  }

  // Keeps the provider alive while the returned handle lives.
  template <class T>
  [[nodiscard]] ProviderSubscription<T> watch(const Provider<T>& provider) {
    return detail::listenTo(core_, provider, std::function<void(const T&)>(), false);
  }

  // Like `watch`, and calls `onValue(const T&)` whenever the provider is
  // rebuilt with a new value (after an invalidation).
  template <class T, class F>
  [[nodiscard]] ProviderSubscription<T> listen(const Provider<T>& provider, F onValue, bool fireImmediately = false) {
    return detail::listenTo(core_, provider, std::move(onValue), fireImmediately);
  }

  // For notifier providers: calls `onState(next)` or `onState(previous, next)`
  // on every state change, following the provider across rebuilds. With
  // `fireImmediately` the current state is delivered at once (as both previous
  // and next), which is what a view needs to draw itself.
  template <NotifierPointer T, class F>
  [[nodiscard]] ProviderSubscription<T> listenState(const Provider<T>& provider, F onState,
                                                    bool fireImmediately = false) {
    return detail::listenToState(core_, provider, std::move(onState), fireImmediately);
  }

  // Disposes the value now; the next read builds a new one, and a provider
  // that someone listens to is rebuilt at the end of the turn.
  template <class T>
  void invalidate(const Provider<T>& provider) {
    core_->invalidateKey(provider.key());
  }

  // Every member of the family.
  template <class T, class Arg>
  void invalidate(const ProviderFamily<T, Arg>& family) {
    core_->invalidateFamily(family.origin());
  }

  // Every provider created with `tenantScoped`; called on each change of company.
  void invalidateTenantScoped();

  // Invalidates and reads the new value at once.
  template <class T>
  T refresh(const Provider<T>& provider) {
    invalidate(provider);
    return read(provider);
  }

  // Whether the provider currently holds a value.
  template <class T>
  bool exists(const Provider<T>& provider) const {
    const auto entry = core_->find(provider.key());
    return entry && entry->value;
  }

  // Replaces how this container builds a provider (tests, the second window).
  // An existing value is invalidated.
  template <class T>
  void overrideProvider(const Provider<T>& provider, std::type_identity_t<std::function<T(Ref&)>> create) {
    core_->overrideKey(provider.key(), [create = std::move(create)](Ref& ref) -> std::shared_ptr<detail::ValueBox> {
      return std::make_shared<detail::TypedValue<T>>(create(ref));
    });
  }

  template <class T, class Arg>
  void overrideProvider(const ProviderFamily<T, Arg>& family,
                        std::type_identity_t<std::function<T(Ref&, const Arg&)>> create) {
    core_->overrideFamily(family.origin(),
                          [create = std::move(create)](Ref& ref, const detail::ArgBox& arg)
                              -> std::shared_ptr<detail::ValueBox> {
                            return std::make_shared<detail::TypedValue<T>>(
                                create(ref, static_cast<const detail::TypedArg<Arg>&>(arg).value));
                          });
  }

 private:
  std::shared_ptr<detail::ProviderCore> core_;
};

}  // namespace tallora
