#pragma once

#include "core/errors/app_errors.h"
#include "core/providers/provider_subscription.h"
#include "core/providers/state_notifier.h"

#include <QHash>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

class QObject;

namespace tallora {

class Ref;

// How long a provider's value lives and which resets touch it.
struct ProviderOptions {
  // Disposed at the end of the event-loop turn in which its last watcher,
  // listener or dependent went away (unless a `Ref::keepAlive` link holds it).
  bool autoDispose = false;
  // Belongs to the signed-in company: `invalidateTenantScoped` drops it.
  bool tenantScoped = false;
};

namespace detail {

// A family argument with its type erased; members of one family share the type.
class ArgBox {
 public:
  virtual ~ArgBox() = default;
  virtual size_t hash() const = 0;
  virtual bool equals(const ArgBox& other) const = 0;
};

template <class Arg>
class TypedArg final : public ArgBox {
 public:
  explicit TypedArg(Arg value) : value(std::move(value)) {}
  size_t hash() const override {
    using ::qHash;
    return static_cast<size_t>(qHash(value));
  }
  bool equals(const ArgBox& other) const override { return value == static_cast<const TypedArg&>(other).value; }

  const Arg value;
};

// Identity of one provider: its definition (or family) plus the family argument.
struct ProviderKey {
  const void* origin = nullptr;
  std::shared_ptr<const ArgBox> arg;

  bool operator==(const ProviderKey& other) const {
    if (origin != other.origin) return false;
    if (arg == other.arg) return true;
    return arg && other.arg && arg->equals(*other.arg);
  }
};

struct ProviderKeyHash {
  size_t operator()(const ProviderKey& key) const {
    return std::hash<const void*>{}(key.origin) ^ (key.arg ? key.arg->hash() * 31 + 17 : 0);
  }
};

// A provider's value with its type erased.
class ValueBox {
 public:
  virtual ~ValueBox() = default;
  // Tells a notifier value that its provider has gone.
  virtual void disposeValue() {}
};

template <class T>
struct IsNotifierPointer : std::false_type {};
template <class N>
struct IsNotifierPointer<std::shared_ptr<N>> : std::is_base_of<StateNotifierBase, N> {};

template <class T>
class TypedValue final : public ValueBox {
 public:
  explicit TypedValue(T value) : value(std::move(value)) {}
  void disposeValue() override {
    if constexpr (IsNotifierPointer<T>::value) {
      if (value) static_cast<StateNotifierBase&>(*value).dispose();
    }
  }

  T value;
};

}  // namespace detail

// A provider value that is a notifier: `std::shared_ptr<N>` with N a StateNotifier.
template <class T>
concept NotifierPointer = detail::IsNotifierPointer<T>::value;

template <NotifierPointer T>
using NotifierStateOf = typename T::element_type::StateType;

namespace detail {

template <class T>
const T& valueOf(const ValueBox& box) {
  return static_cast<const TypedValue<T>&>(box).value;
}

using BuildFn = std::function<std::shared_ptr<ValueBox>(Ref&)>;
using FamilyBuildFn = std::function<std::shared_ptr<ValueBox>(Ref&, const ArgBox&)>;

// What a provider definition hands the container to create its entry.
struct ProviderMeta {
  QString name;
  ProviderOptions options;
  BuildFn build;
};

struct Listener {
  std::function<void(const ValueBox&)> onValue;  // a new value was built
  std::function<void()> onCancel;                // the subscription ended
};

// The container's record of one provider: its current value and everything
// its build registered, released together when the value is disposed.
struct Entry {
  ProviderKey key;
  QString name;
  ProviderOptions options;
  BuildFn build;

  std::shared_ptr<ValueBox> value;
  bool building = false;
  quint64 generation = 0;  // changes on every build and disposal; a Ref of another generation is stale
  quint64 builtOrder = 0;

  std::vector<std::function<void()>> disposers;
  std::vector<Subscription> subscriptions;
  std::vector<QMetaObject::Connection> connections;
  std::vector<std::weak_ptr<Entry>> dependencies;  // what this build watches
  std::vector<std::weak_ptr<Entry>> dependents;    // builds that watch this one
  std::map<quint64, Listener> listeners;
  int keepAliveLinks = 0;
};

// The untyped engine behind ProviderContainer. Single-threaded: every call
// comes from the thread of the container's event loop.
class ProviderCore : public std::enable_shared_from_this<ProviderCore> {
 public:
  explicit ProviderCore(QObject* context);

  // The entry of `key`, created (not built) when missing.
  std::shared_ptr<Entry> obtain(const ProviderKey& key, const ProviderMeta& meta);
  std::shared_ptr<Entry> find(const ProviderKey& key) const;
  // The entry's value, built first when it has none.
  std::shared_ptr<ValueBox> valueOf(const std::shared_ptr<Entry>& entry);

  void addDependency(const std::shared_ptr<Entry>& dependent, const std::shared_ptr<Entry>& dependency);
  quint64 addListener(Entry& entry, Listener listener);
  void removeListener(const std::shared_ptr<Entry>& entry, quint64 id);
  void closeKeepAlive(const std::shared_ptr<Entry>& entry, quint64 generation);

  void invalidate(const std::shared_ptr<Entry>& entry);
  void invalidateKey(const ProviderKey& key);
  void invalidateFamily(const void* origin);
  void invalidateTenantScoped();

  void overrideKey(const ProviderKey& key, BuildFn build);
  void overrideFamily(const void* origin, FamilyBuildFn build);

  // Disposes every value, newest first; the core refuses work afterwards.
  void disposeAll();

 private:
  void build(const std::shared_ptr<Entry>& entry);
  void dispose(const std::shared_ptr<Entry>& entry);
  void releaseBuild(Entry& entry);
  void notifyListeners(const std::shared_ptr<Entry>& entry);
  void forgetIfUnused(const std::shared_ptr<Entry>& entry);
  bool isCurrent(const std::shared_ptr<Entry>& entry) const;
  static bool isObserved(const Entry& entry);
  void considerAutoDispose(const std::shared_ptr<Entry>& entry);
  void schedule();
  void runScheduled();
  std::vector<std::shared_ptr<Entry>> entriesWhere(const std::function<bool(const Entry&)>& test) const;

  QObject* context_;
  std::unordered_map<ProviderKey, std::shared_ptr<Entry>, ProviderKeyHash> entries_;
  std::unordered_map<ProviderKey, BuildFn, ProviderKeyHash> keyOverrides_;
  std::unordered_map<const void*, FamilyBuildFn> familyOverrides_;
  std::vector<std::weak_ptr<Entry>> pendingRebuilds_;
  std::vector<std::weak_ptr<Entry>> autoDisposeCandidates_;
  std::vector<std::shared_ptr<ValueBox>> retired_;
  quint64 nextListenerId_ = 0;
  quint64 buildCounter_ = 0;
  bool scheduled_ = false;
  bool disposed_ = false;
};

}  // namespace detail
}  // namespace tallora

namespace tallora {

template <class T>
T ProviderSubscription<T>::read() const {
  auto core = core_.lock();
  auto entry = entry_.lock();
  if (!core || !entry || !isActive()) throw StateError(QStringLiteral("La suscripción al proveedor ya terminó."));
  return detail::valueOf<T>(*core->valueOf(entry));
}

}  // namespace tallora
