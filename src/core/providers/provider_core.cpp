/*
 * Creates, caches, rebuilds and disposes provider values, and tracks who depends on whom. A read
 * goes from `obtain` to `valueOf`, which builds only when the entry holds no value. Losing a value
 * runs through `dispose`, which invalidates dependents, releases what the build registered and
 * parks the old value in `retired_`. Rebuilds, auto-disposal and freeing parked values wait for
 * `runScheduled`, posted at most once at a time to the context's event loop. Each build and
 * disposal raises the entry's generation, so handles from an earlier build can be told apart.
 */
#include "core/providers/provider_core.h"

#include "core/logging/debug_console.h"
#include "core/providers/ref.h"

#include <QObject>

#include <algorithm>

namespace tallora::detail {
namespace {

// Call it only inside a catch block, because it describes the exception currently being handled.
void logFailure(const QString& what, const QString& name) {
  debugLog(QStringLiteral("[PROVIDERS] ") + what + QStringLiteral(" ") + name + QStringLiteral(": ") +
           describeError(std::current_exception()));
}

}  // namespace

ProviderCore::ProviderCore(QObject* context) : context_(context) {}

std::shared_ptr<Entry> ProviderCore::obtain(const ProviderKey& key, const ProviderMeta& meta) {
  if (disposed_) throw StateError(QStringLiteral("El contenedor de proveedores ya fue descartado."));
  if (auto found = entries_.find(key); found != entries_.end()) return found->second;

  auto entry = std::make_shared<Entry>();
  entry->key = key;
  entry->name = meta.name;
  entry->options = meta.options;
  entry->build = meta.build;
  // An override for the exact key wins over one for the whole family. Both maps outlive entries,
  // so a provider that was forgotten and obtained again still gets its override.
  if (auto byKey = keyOverrides_.find(key); byKey != keyOverrides_.end()) {
    entry->build = byKey->second;
  } else if (auto byFamily = familyOverrides_.find(key.origin); key.arg && byFamily != familyOverrides_.end()) {
    entry->build = [build = byFamily->second, arg = key.arg](Ref& ref) { return build(ref, *arg); };
  }
  entries_.emplace(key, entry);
  return entry;
}

std::shared_ptr<Entry> ProviderCore::find(const ProviderKey& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : found->second;
}

// The value is taken before the auto-dispose check, which only queues the entry. A plain read of
// an unwatched auto-dispose provider therefore returns a usable value that is dropped later in
// `runScheduled`.
std::shared_ptr<ValueBox> ProviderCore::valueOf(const std::shared_ptr<Entry>& entry) {
  if (disposed_) throw StateError(QStringLiteral("El contenedor de proveedores ya fue descartado."));
  if (entry->building) {
    throw StateError(QStringLiteral("Dependencia circular: el proveedor %1 se necesita a sí mismo.").arg(entry->name));
  }
  if (!entry->value) build(entry);
  auto value = entry->value;
  considerAutoDispose(entry);
  return value;
}

void ProviderCore::build(const std::shared_ptr<Entry>& entry) {
  entry->building = true;
  // Run from a copy: an override set during the build replaces `entry->build`, which would
  // otherwise destroy the function while it executes.
  const BuildFn create = entry->build;
  Ref ref(weak_from_this(), entry, ++entry->generation);
  std::shared_ptr<ValueBox> value;
  try {
    value = create(ref);
  } catch (...) {
    // Nothing is cached: what the failed build registered is released and
    // the next read tries again.
    entry->building = false;
    // Makes the failed build's Ref stale. From generation 4, the build runs as 5 and the failure
    // moves on to 6, so nothing holding 5 matches any more.
    ++entry->generation;
    releaseBuild(*entry);
    forgetIfUnused(entry);
    throw;
  }
  entry->building = false;
  entry->value = std::move(value);
  entry->builtOrder = ++buildCounter_;
  notifyListeners(entry);
}

void ProviderCore::dispose(const std::shared_ptr<Entry>& entry) {
  if (!entry->value) return;
  // Dependents go first: they may still use this value while letting go of it.
  for (const auto& weak : std::exchange(entry->dependents, {})) {
    if (auto dependent = weak.lock()) invalidate(dependent);
  }
  // The entry is emptied before any callback runs, so a nested `dispose` of it returns at once
  // instead of releasing twice.
  auto value = std::exchange(entry->value, nullptr);
  ++entry->generation;
  releaseBuild(*entry);
  value->disposeValue();
  // The memory goes at the end of this event-loop turn: the value may be in
  // the middle of emitting the signal that led here.
  retired_.push_back(std::move(value));
  schedule();
}

// Undoes everything one build registered. Each list is swapped out before it is walked, so
// callbacks that touch the entry cannot disturb the loop, and a disposer that throws is logged
// without stopping the rest.
void ProviderCore::releaseBuild(Entry& entry) {
  auto disposers = std::exchange(entry.disposers, {});
  for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
    try {
      (*it)();
    } catch (...) {
      logFailure(QStringLiteral("Error al descartar"), entry.name);
    }
  }
  std::exchange(entry.subscriptions, {}).clear();
  for (const auto& connection : std::exchange(entry.connections, {})) QObject::disconnect(connection);
  entry.keepAliveLinks = 0;
  for (const auto& weak : std::exchange(entry.dependencies, {})) {
    auto dependency = weak.lock();
    if (!dependency) continue;
    // Removes the back link to this entry, along with expired ones. The dependency may now be
    // unobserved, hence the check that follows.
    std::erase_if(dependency->dependents, [&entry](const std::weak_ptr<Entry>& dependent) {
      auto locked = dependent.lock();
      return !locked || locked.get() == &entry;
    });
    considerAutoDispose(dependency);
  }
}

void ProviderCore::notifyListeners(const std::shared_ptr<Entry>& entry) {
  if (entry->listeners.empty()) return;
  const auto value = entry->value;
  // Walks a snapshot of ids, since callbacks may add or remove listeners. Ones added meanwhile are
  // not called in this round, and removed ones are skipped by the lookup.
  std::vector<quint64> ids;
  ids.reserve(entry->listeners.size());
  for (const auto& [id, listener] : entry->listeners) ids.push_back(id);
  for (const quint64 id : ids) {
    if (entry->value != value) return;  // an earlier listener invalidated it
    const auto found = entry->listeners.find(id);
    if (found == entry->listeners.end() || !found->second.onValue) continue;
    const auto onValue = found->second.onValue;  // the listener may cancel itself
    try {
      onValue(*value);
    } catch (...) {
      logFailure(QStringLiteral("Error en un oyente de"), entry->name);
    }
  }
}

// Links both directions weakly, so neither entry keeps the other in memory. Watching the same
// provider twice in one build records a single link.
void ProviderCore::addDependency(const std::shared_ptr<Entry>& dependent, const std::shared_ptr<Entry>& dependency) {
  for (const auto& known : dependent->dependencies) {
    if (known.lock() == dependency) return;
  }
  dependent->dependencies.push_back(dependency);
  dependency->dependents.push_back(dependent);
}

quint64 ProviderCore::addListener(Entry& entry, Listener listener) {
  // Ids start at 1, which leaves 0 free to mean "no listener" in a Subscription.
  const quint64 id = ++nextListenerId_;
  entry.listeners.emplace(id, std::move(listener));
  return id;
}

void ProviderCore::removeListener(const std::shared_ptr<Entry>& entry, quint64 id) {
  const auto found = entry->listeners.find(id);
  if (found == entry->listeners.end()) return;
  // Taken out of the map before `onCancel` runs, so a cancel made from inside the callback finds
  // nothing and returns.
  const Listener listener = std::move(found->second);
  entry->listeners.erase(found);
  if (listener.onCancel) listener.onCancel();
  forgetIfUnused(entry);
  considerAutoDispose(entry);
}

// A link from an earlier build must not lower the count of the current one: a link made in
// generation 5 does nothing once the entry has reached 6.
void ProviderCore::closeKeepAlive(const std::shared_ptr<Entry>& entry, quint64 generation) {
  if (entry->generation != generation || entry->keepAliveLinks == 0) return;
  --entry->keepAliveLinks;
  considerAutoDispose(entry);
}

void ProviderCore::invalidate(const std::shared_ptr<Entry>& entry) {
  if (entry->building) return;  // it is reading the newest state right now
  const bool hadValue = entry->value != nullptr;
  dispose(entry);
  // Without listeners the entry can go. With them it stays, and only the call that actually
  // removed a value queues a rebuild, so repeated invalidations in one turn queue it once.
  if (entry->listeners.empty()) {
    forgetIfUnused(entry);
  } else if (hadValue) {
    // Someone still follows it: rebuild at the end of this turn (or at the
    // next read, whichever comes first) and tell them.
    pendingRebuilds_.push_back(entry);
    schedule();
  }
}

void ProviderCore::invalidateKey(const ProviderKey& key) {
  if (auto entry = find(key)) invalidate(entry);
}

void ProviderCore::invalidateFamily(const void* origin) {
  for (const auto& entry : entriesWhere([origin](const Entry& e) { return e.key.origin == origin && e.key.arg; })) {
    invalidate(entry);
  }
}

void ProviderCore::invalidateTenantScoped() {
  for (const auto& entry : entriesWhere([](const Entry& e) { return e.options.tenantScoped; })) invalidate(entry);
}

void ProviderCore::overrideKey(const ProviderKey& key, BuildFn build) {
  keyOverrides_[key] = build;
  if (auto entry = find(key)) {
    entry->build = std::move(build);
    invalidate(entry);
  }
}

void ProviderCore::overrideFamily(const void* origin, FamilyBuildFn build) {
  familyOverrides_[origin] = build;
  // Members with their own key override keep it, matching the precedence in `obtain`.
  for (const auto& entry : entriesWhere([this, origin](const Entry& e) {
         return e.key.origin == origin && e.key.arg && !keyOverrides_.contains(e.key);
       })) {
    entry->build = [build, arg = entry->key.arg](Ref& ref) { return build(ref, *arg); };
    invalidate(entry);
  }
}

void ProviderCore::disposeAll() {
  if (disposed_) return;
  // Set first, so callbacks run below can neither read values through `valueOf` nor post another
  // run.
  disposed_ = true;
  auto all = entriesWhere([](const Entry&) { return true; });
  // Newest first, so what was built on top of a value lets go before it.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->builtOrder > b->builtOrder; });
  for (const auto& entry : all) dispose(entry);
  for (const auto& entry : all) {
    for (const auto& [id, listener] : std::exchange(entry->listeners, {})) {
      if (listener.onCancel) listener.onCancel();
    }
  }
  entries_.clear();
  pendingRebuilds_.clear();
  autoDisposeCandidates_.clear();
  std::exchange(retired_, {}).clear();
}

// Drops an entry that holds no value, build or listener. The `isCurrent` test stops an old record
// from erasing a newer one stored under the same key.
void ProviderCore::forgetIfUnused(const std::shared_ptr<Entry>& entry) {
  if (entry->value || entry->building || !entry->listeners.empty() || !isCurrent(entry)) return;
  entries_.erase(entry->key);
}

bool ProviderCore::isCurrent(const std::shared_ptr<Entry>& entry) const {
  const auto found = entries_.find(entry->key);
  return found != entries_.end() && found->second == entry;
}

bool ProviderCore::isObserved(const Entry& entry) {
  if (!entry.listeners.empty() || entry.keepAliveLinks > 0) return true;
  return std::any_of(entry.dependents.begin(), entry.dependents.end(),
                     [](const std::weak_ptr<Entry>& dependent) { return !dependent.expired(); });
}

void ProviderCore::considerAutoDispose(const std::shared_ptr<Entry>& entry) {
  if (!entry->options.autoDispose || !entry->value || isObserved(*entry)) return;
  autoDisposeCandidates_.push_back(entry);
  schedule();
}

// The flag folds many requests into one posted run. The lambda holds the core weakly, so a waiting
// run does not extend its life.
void ProviderCore::schedule() {
  if (scheduled_ || disposed_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      context_,
      [weak = weak_from_this()] {
        if (auto core = weak.lock()) core->runScheduled();
      },
      Qt::QueuedConnection);
}

void ProviderCore::runScheduled() {
  // Cleared before the work, so anything requested during this run can post another one.
  scheduled_ = false;
  if (disposed_) return;
  for (const auto& weak : std::exchange(pendingRebuilds_, {})) {
    auto entry = weak.lock();
    // A read may have rebuilt the entry already, and `build` told the listeners then.
    if (!entry || entry->value || entry->building || entry->listeners.empty() || !isCurrent(entry)) continue;
    try {
      build(entry);
    } catch (...) {
      logFailure(QStringLiteral("No se pudo reconstruir"), entry->name);
    }
  }
  // Disposing one value may leave what it watched unobserved: keep going.
  while (!autoDisposeCandidates_.empty()) {
    // Conditions are checked again because a watcher may have arrived since queueing. If A watches
    // B and both are auto-dispose, disposing A queues B, and the next pass disposes it.
    for (const auto& weak : std::exchange(autoDisposeCandidates_, {})) {
      auto entry = weak.lock();
      if (!entry || !entry->options.autoDispose || !entry->value || entry->building || isObserved(*entry) ||
          !isCurrent(entry)) {
        continue;
      }
      dispose(entry);
      forgetIfUnused(entry);
    }
  }
  std::exchange(retired_, {}).clear();
}

// Returns strong references in build order, oldest first, with never-built entries (order 0)
// ahead. Callers can then invalidate freely while `entries_` shrinks.
std::vector<std::shared_ptr<Entry>> ProviderCore::entriesWhere(const std::function<bool(const Entry&)>& test) const {
  std::vector<std::shared_ptr<Entry>> found;
  for (const auto& [key, entry] : entries_) {
    if (test(*entry)) found.push_back(entry);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->builtOrder < b->builtOrder; });
  return found;
}

}  // namespace tallora::detail
