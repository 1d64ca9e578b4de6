/*
 * Checks how long the values of a ProviderContainer live: they are built on first read, shared
 * afterwards, and dropped by invalidation, by autoDispose or with the container. Factories count
 * builds or record disposals in captured locals, which the tests then compare. Invalidation
 * disposes at once, while autoDispose and rebuilds for listeners wait for the end of the
 * event-loop turn, so whether a check stands before or after endTurn() is part of what it proves.
 * The last test covers how widgets find the container of their window through ProviderScope.
 */
#include "core/errors/app_errors.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tallora {
namespace {

// The notifier used as a provider's value in these tests. Its state shows whether updates got
// through, and disposeCalls shows that disposal ran once and not twice.
class CounterNotifier : public StateNotifier<int> {
 public:
  explicit CounterNotifier(int start = 0) : StateNotifier<int>(start) {}
  void increment() { setState(state() + 1); }
  int disposeCalls = 0;

 protected:
  void onDisposed() override { ++disposeCalls; }
};

using CounterPtr = std::shared_ptr<CounterNotifier>;

// Runs what the container deferred to the end of the current event-loop turn.
void endTurn() {
  // The tests never return to an event loop by themselves, so without this call deferred disposals
  // and rebuilds would stay pending.
  QCoreApplication::processEvents();
}

// Each call defines a provider of its own, even though name and factory are the same, so a test
// must keep the result and read through it or its copies. `builds` may be null; otherwise it must
// outlive the last build, as the factory keeps the pointer.
Provider<CounterPtr> counterProvider(int* builds = nullptr, ProviderOptions options = {}) {
  return Provider<CounterPtr>(
      QStringLiteral("counterProvider"),
      [builds](Ref&) {
        if (builds) ++*builds;
        return std::make_shared<CounterNotifier>();
      },
      options);
}

TEST(ProviderContainerTest, CreatesLazilyOnceAndReadsTheSameValue) {
  int builds = 0;
  const auto provider = counterProvider(&builds);
  ProviderContainer container;

  // Asking whether a value exists must not build it, so the count is still 0 afterwards.
  EXPECT_FALSE(container.exists(provider));
  EXPECT_EQ(builds, 0);

  const CounterPtr first = container.read(provider);
  const CounterPtr second = container.read(provider);
  const Provider<CounterPtr> copy = provider;  // a copy names the same provider
  EXPECT_EQ(first, second);
  EXPECT_EQ(container.read(copy), first);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(container.exists(provider));

  // Another definition with the same factory is another provider.
  EXPECT_NE(container.read(counterProvider()), first);
}

TEST(ProviderContainerTest, AutoDisposeGoesWithTheLastWatcherWhileKeepAliveStays) {
  // Declared before the container, because destroying the container disposes the values it still
  // holds and their callbacks write here. The same order matters in the other tests with dispose
  // callbacks.
  int disposed = 0;
  const Provider<int> autoProvider(
      QStringLiteral("auto"),
      [&disposed](Ref& ref) {
        ref.onDispose([&disposed] { ++disposed; });
        return 7;
      },
      {.autoDispose = true});
  const auto keptProvider = counterProvider();
  ProviderContainer container;

  // A plain read does not hold it: it goes at the end of the turn.
  EXPECT_EQ(container.read(autoProvider), 7);
  EXPECT_EQ(container.read(keptProvider)->state(), 0);
  endTurn();
  EXPECT_FALSE(container.exists(autoProvider));
  EXPECT_EQ(disposed, 1);
  EXPECT_TRUE(container.exists(keptProvider));

  {
    // The earlier value is gone, so this watch builds a new one. Cancelling `first` leaves
    // `second` holding it, and the end of the block then releases that last handle without ending
    // the turn.
    auto first = container.watch(autoProvider);
    auto second = container.watch(autoProvider);
    EXPECT_EQ(first.read(), 7);
    first.cancel();
    endTurn();
    EXPECT_TRUE(container.exists(autoProvider)) << "one watcher is left";
    EXPECT_EQ(disposed, 1);
  }
  // Unwatched now, but an unwatch followed by a watch in the same turn keeps the value.
  EXPECT_TRUE(container.exists(autoProvider));
  auto again = container.watch(autoProvider);
  endTurn();
  EXPECT_TRUE(container.exists(autoProvider));
  EXPECT_EQ(disposed, 1);

  // Assigning an empty handle releases the watch it held; with no new watch in this turn, the
  // value goes and the count reaches 2.
  again = {};
  endTurn();
  EXPECT_FALSE(container.exists(autoProvider));
  EXPECT_EQ(disposed, 2);
  EXPECT_TRUE(container.exists(keptProvider));
}

TEST(ProviderContainerTest, KeepAliveLinkHoldsAnAutoDisposeValueUntilClosed) {
  std::optional<KeepAliveLink> link;
  const Provider<int> provider(
      QStringLiteral("cached"),
      [&link](Ref& ref) {
        // Passed out of the factory so that the test can close it later. The value is only read,
        // never watched, so this link is all that holds it past the turn.
        link = ref.keepAlive();
        return 1;
      },
      {.autoDispose = true});
  ProviderContainer container;

  container.read(provider);
  endTurn();
  EXPECT_TRUE(container.exists(provider));

  link->close();
  link->close();  // closing twice is harmless
  endTurn();
  EXPECT_FALSE(container.exists(provider));
}

// A family argument with two fields. Members are found again by value, so two Places built
// separately but equal must name the same member, and one that differs only in point must not.
struct Place {
  QString establishment;
  int point = 0;
  bool operator==(const Place&) const = default;
};
// Equal Places must hash alike, so this may use only fields that the comparison also covers.
size_t qHash(const Place& place, size_t hashSalt = 0) {
  return qHashMulti(hashSalt, place.establishment, place.point);
}

TEST(ProviderContainerTest, FamilyMembersAreKeyedByArgument) {
  int builds = 0;
  const ProviderFamily<CounterPtr, QString> byText(QStringLiteral("byText"), [&builds](Ref&, const QString& id) {
    ++builds;
    // The start value is the length of the key, so "bb" gives 2, which proves that the argument
    // reached the factory.
    return std::make_shared<CounterNotifier>(id.size());
  });
  const ProviderFamily<QString, Place> byPlace(QStringLiteral("byPlace"), [](Ref&, const Place& place) {
    return place.establishment + QString::number(place.point);
  });
  ProviderContainer container;

  const CounterPtr a = container.read(byText(QStringLiteral("a")));
  const CounterPtr bb = container.read(byText(QStringLiteral("bb")));
  EXPECT_NE(a, bb);
  EXPECT_EQ(bb->state(), 2);
  EXPECT_EQ(container.read(byText(QStringLiteral("a"))), a);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(byText(QStringLiteral("bb")).name(), "byText(bb)");

  EXPECT_EQ(container.read(byPlace({QStringLiteral("001"), 2})), "0012");
  EXPECT_TRUE(container.exists(byPlace({QStringLiteral("001"), 2})));
  EXPECT_FALSE(container.exists(byPlace({QStringLiteral("001"), 3})));

  // One member, then the whole family.
  container.invalidate(byText(QStringLiteral("a")));
  EXPECT_FALSE(container.exists(byText(QStringLiteral("a"))));
  EXPECT_TRUE(container.exists(byText(QStringLiteral("bb"))));
  EXPECT_TRUE(a->isDisposed());
  // This read also rebuilds "a", so that the family-wide invalidation below has two live members
  // to drop.
  EXPECT_NE(container.read(byText(QStringLiteral("a"))), a);

  container.invalidate(byText);
  EXPECT_FALSE(container.exists(byText(QStringLiteral("a"))));
  EXPECT_FALSE(container.exists(byText(QStringLiteral("bb"))));
  EXPECT_TRUE(container.exists(byPlace({QStringLiteral("001"), 2})));
}

TEST(ProviderContainerTest, InvalidateDisposesNewestFirstAndRebuildsOnNextRead) {
  std::vector<QString> events;
  const Provider<CounterPtr> provider(QStringLiteral("timed"), [&events](Ref& ref) {
    auto notifier = std::make_shared<CounterNotifier>();
    ref.onDispose([&events] { events.push_back(QStringLiteral("first registered")); });
    ref.onDispose([&events] { events.push_back(QStringLiteral("second registered")); });
    return notifier;
  });
  ProviderContainer container;

  const CounterPtr old = container.read(provider);
  old->increment();
  container.invalidate(provider);
  // Callbacks run in reverse order of registration, so a later one can still use what an earlier
  // one will release.
  EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("second registered"), QStringLiteral("first registered")}));
  EXPECT_TRUE(old->isDisposed());
  EXPECT_EQ(old->disposeCalls, 1);
  EXPECT_FALSE(container.exists(provider));

  // A disposed notifier ignores late updates.
  old->increment();
  // The state is 1 from the increment made before disposal; the late one would have made it 2.
  EXPECT_EQ(old->state(), 1);

  const CounterPtr fresh = container.refresh(provider);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->state(), 0);
  EXPECT_EQ(events.size(), 2u) << "refresh of a missing value only builds";
  // This time a value exists, so refresh disposes it first: its two callbacks bring the events
  // from 2 to 4.
  EXPECT_EQ(container.refresh(provider)->state(), 0);
  EXPECT_EQ(events.size(), 4u);
}

TEST(ProviderContainerTest, WatchingProvidersAreInvalidatedWithTheirDependency) {
  int labelBuilds = 0;
  int snapshotBuilds = 0;
  std::vector<QString> disposals;
  const auto counter = counterProvider();
  const Provider<QString> label(QStringLiteral("label"), [&](Ref& ref) {
    ++labelBuilds;
    ref.onDispose([&disposals] { disposals.push_back(QStringLiteral("label")); });
    // watchState ties the label to the counter's state, so an increment is enough to invalidate
    // it, whereas watch, used by `shout` below, follows the provider's value.
    return QStringLiteral("n=%1").arg(ref.watchState(counter));
  });
  const Provider<QString> shout(QStringLiteral("shout"), [&](Ref& ref) {
    ref.onDispose([&disposals] { disposals.push_back(QStringLiteral("shout")); });
    return ref.watch(label).toUpper();
  });
  const Provider<int> snapshot(QStringLiteral("snapshot"), [&](Ref& ref) {
    ++snapshotBuilds;
    // A read through ref makes no dependency: the snapshot keeps the number it saw when it was
    // built.
    return ref.read(counter)->state();
  });
  ProviderContainer container;

  // Reading the outermost provider builds the whole chain: shout needs label, which needs counter.
  EXPECT_EQ(container.read(shout), "N=0");
  EXPECT_EQ(container.read(snapshot), 0);

  // A state change invalidates the state watcher and, through it, its own watcher.
  container.read(counter)->increment();
  EXPECT_FALSE(container.exists(label));
  EXPECT_FALSE(container.exists(shout));
  // The dependent goes before what it depends on, so its callback can still rely on the label.
  EXPECT_EQ(disposals, (std::vector<QString>{QStringLiteral("shout"), QStringLiteral("label")}));
  EXPECT_EQ(container.read(shout), "N=1");
  EXPECT_EQ(labelBuilds, 2);

  // Invalidating the dependency rebuilds watchers on the new notifier; a reader is untouched.
  container.invalidate(counter);
  EXPECT_FALSE(container.exists(label));
  EXPECT_TRUE(container.exists(snapshot));
  EXPECT_EQ(container.read(label), "n=0");
  // The label was rebuilt on the new notifier, and this increment proves it: a label still tied to
  // the old one would stay at "n=0".
  container.read(counter)->increment();
  EXPECT_EQ(container.read(label), "n=1");
  EXPECT_EQ(container.read(snapshot), 0);
  EXPECT_EQ(snapshotBuilds, 1);
}

TEST(ProviderContainerTest, WatchedDependencyOfAnAutoDisposeProviderLivesWhileItIsWatched) {
  const Provider<int> base(QStringLiteral("base"), [](Ref&) { return 2; }, {.autoDispose = true});
  const Provider<int> doubled(QStringLiteral("doubled"), [&base](Ref& ref) { return ref.watch(base) * 2; },
                              {.autoDispose = true});
  ProviderContainer container;

  // Only `doubled` is watched from outside; `base` survives the turn through the watch made inside
  // the factory.
  auto subscription = container.watch(doubled);
  endTurn();
  EXPECT_TRUE(container.exists(base));
  subscription.cancel();
  endTurn();  // doubled goes, and with it its hold on base
  EXPECT_FALSE(container.exists(doubled));
  EXPECT_FALSE(container.exists(base));
}

TEST(ProviderContainerTest, ListenStateReportsChangesAcrossRebuildsUntilCancelled) {
  const auto counter = counterProvider();
  ProviderContainer container;
  std::vector<std::pair<int, int>> seen;

  // The final true asks for a call at once. There is no earlier state then, so the current one is
  // passed twice: {0, 0}.
  auto subscription = container.listenState(
      counter, [&seen](const int& previous, const int& next) { seen.emplace_back(previous, next); }, true);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}}));

  subscription.read()->increment();
  subscription.read()->increment();
  EXPECT_EQ(seen.back(), std::make_pair(1, 2));

  // The listener keeps the provider and follows it to its new notifier at the end of the turn.
  container.invalidate(counter);
  // The three are {0, 0}, {0, 1} and {1, 2}: the invalidation itself reports nothing. After the
  // turn the old notifier's last state is paired with the new one's first, giving {2, 0}.
  EXPECT_EQ(seen.size(), 3u);
  endTurn();
  EXPECT_TRUE(container.exists(counter));
  EXPECT_EQ(seen.back(), std::make_pair(2, 0));
  container.read(counter)->increment();
  EXPECT_EQ(seen.back(), std::make_pair(0, 1));

  const size_t before = seen.size();
  subscription.cancel();
  EXPECT_FALSE(subscription.isActive());
  // The provider is not autoDispose, so it stays readable without its listener; neither this
  // change nor the rebuild may be heard.
  container.read(counter)->increment();
  container.invalidate(counter);
  endTurn();
  EXPECT_EQ(seen.size(), before);
}

TEST(ProviderContainerTest, ListenReportsEachRebuiltValue) {
  int version = 0;
  const Provider<int> provider(QStringLiteral("versioned"), [&version](Ref&) { return ++version; });
  ProviderContainer container;
  std::vector<int> seen;

  // Listening builds version 1 but does not report it, as only rebuilt values are passed on. That
  // is why the first number heard is 2.
  auto subscription = container.listen(provider, [&seen](const int& value) { seen.push_back(value); });
  EXPECT_TRUE(seen.empty());
  container.invalidate(provider);
  container.invalidate(provider);  // several invalidations in one turn rebuild once
  endTurn();
  EXPECT_EQ(seen, std::vector<int>{2});
  container.invalidate(provider);
  EXPECT_EQ(container.read(provider), 3) << "a read before the end of the turn rebuilds at once";
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  // The read already replaced the value, so the rebuild left for the end of the turn must not
  // build a version 4.
  endTurn();
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

TEST(ProviderContainerTest, RefListenFollowsAnotherProviderUntilTheListenerIsDisposed) {
  const auto counter = counterProvider();
  std::vector<int> heard;
  const Provider<int> echo(QStringLiteral("echo"), [&](Ref& ref) {
    // Unlike a watch, listening does not invalidate `echo` when the counter changes; it only calls
    // back.
    ref.listenState(counter, [&heard](const int& next) { heard.push_back(next); });
    return 0;
  });
  ProviderContainer container;

  container.read(echo);
  container.read(counter)->increment();
  EXPECT_EQ(heard, std::vector<int>{1});

  // Nothing watches `echo`, so it is not rebuilt, and its listener goes with it: the counter moves
  // to 2 unheard.
  container.invalidate(echo);
  container.read(counter)->increment();
  EXPECT_EQ(heard, std::vector<int>{1});
}

TEST(ProviderContainerTest, TenantScopedInvalidationTouchesOnlyTaggedProviders) {
  const auto products = counterProvider(nullptr, {.tenantScoped = true});
  const ProviderFamily<CounterPtr, QString> points(
      QStringLiteral("points"), [](Ref&, const QString&) { return std::make_shared<CounterNotifier>(); },
      {.tenantScoped = true});
  const auto preferences = counterProvider();
  ProviderContainer container;

  const CounterPtr oldProducts = container.read(products);
  const CounterPtr oldPoints = container.read(points(QStringLiteral("e1")));
  const CounterPtr keptPreferences = container.read(preferences);
  // Drops tagged values even though they are not autoDispose, and reaches the members of tagged
  // families too.
  container.invalidateTenantScoped();

  EXPECT_TRUE(oldProducts->isDisposed());
  EXPECT_TRUE(oldPoints->isDisposed());
  EXPECT_FALSE(keptPreferences->isDisposed());
  EXPECT_NE(container.read(products), oldProducts);
  EXPECT_EQ(container.read(preferences), keptPreferences);
}

TEST(ProviderContainerTest, DestroyingTheContainerDisposesEverythingDependentsFirst) {
  std::vector<QString> disposals;
  QPointer<QTimer> ownedTimer;
  QPointer<QTimer> cleanedTimer;
  const Provider<std::shared_ptr<QTimer>> ticker(QStringLiteral("ticker"), [&](Ref& ref) {
    auto timer = std::make_shared<QTimer>();
    timer->start(60'000);
    // A QPointer turns null when its object is deleted, so it can show later that the container
    // let go of the last shared pointer.
    ownedTimer = timer.get();
    ref.onDispose([&disposals] { disposals.push_back(QStringLiteral("ticker")); });
    return timer;
  });
  const Provider<int> poller(QStringLiteral("poller"), [&](Ref& ref) {
    ref.watch(ticker);
    auto* timer = new QTimer();
    timer->start(45'000);
    cleanedTimer = timer;
    // The raw timer has no other owner, so this callback must delete it. It captures the pointer
    // by value because the factory's local is gone by the time it runs.
    ref.onDispose([timer, &disposals] {
      timer->stop();
      delete timer;
      disposals.push_back(QStringLiteral("poller"));
    });
    return 0;
  });
  const auto counter = counterProvider();

  auto container = std::make_unique<ProviderContainer>();
  container->read(poller);
  // Held here so that the notifier outlives the container and can still be asked whether it was
  // disposed.
  const CounterPtr notifier = container->read(counter);
  auto subscription = container->listenState(counter, [](int) {});
  container.reset();

  // The poller watches the ticker, so it is disposed first, while the timer it watched is still
  // there.
  EXPECT_EQ(disposals, (std::vector<QString>{QStringLiteral("poller"), QStringLiteral("ticker")}));
  EXPECT_TRUE(ownedTimer.isNull());
  EXPECT_TRUE(cleanedTimer.isNull());
  EXPECT_TRUE(notifier->isDisposed());
  // A handle that outlives its container is inert.
  EXPECT_FALSE(subscription.isActive());
  EXPECT_THROW(subscription.read(), StateError);
  subscription.cancel();
}

TEST(ProviderContainerTest, AValueMayInvalidateItselfFromInsideItsOwnSignal) {
  std::optional<Ref> savedRef;
  const Provider<CounterPtr> provider(QStringLiteral("selfish"), [&](Ref& ref) {
    savedRef = ref;
    auto notifier = std::make_shared<CounterNotifier>();
    QObject::connect(notifier.get(), &StateNotifierBase::changed, [&savedRef] { savedRef->invalidateSelf(); });
    return notifier;
  });
  ProviderContainer container;

  // Deliberately not a CounterPtr: a shared pointer kept here would hold the notifier alive and
  // the last check could not pass.
  QPointer<CounterNotifier> first = container.read(provider).get();
  // A copy bound to this build, since the factory overwrites savedRef each time it runs.
  const Ref firstRef = *savedRef;
  first->increment();  // the slot disposes the provider while the notifier is still emitting
  EXPECT_FALSE(container.exists(provider));
  EXPECT_FALSE(first.isNull()) << "the old value lives until the end of the turn";
  EXPECT_FALSE(firstRef.mounted());
  EXPECT_THROW(firstRef.read(counterProvider()), StateError);
  endTurn();
  EXPECT_TRUE(first.isNull());
}

TEST(ProviderContainerTest, FailingOrCircularBuildsAreErrorsAndNothingIsCached) {
  int attempts = 0;
  bool released = false;
  const Provider<int> flaky(QStringLiteral("flaky"), [&](Ref& ref) {
    // Registered before the throw, so that the failed first attempt has something to release.
    ref.onDispose([&released] { released = true; });
    if (++attempts == 1) throw FormatException(QStringLiteral("respuesta inválida"));
    return attempts;
  });
  // The factory needs a provider that does not exist yet, so it looks through this optional,
  // filled in below. A copy names the same provider, and reading it therefore asks for itself.
  std::optional<Provider<int>> loopBack;
  const Provider<int> loop(QStringLiteral("loop"), [&loopBack](Ref& ref) { return ref.watch(*loopBack); });
  loopBack = loop;
  const Provider<int> selfInvalidating(QStringLiteral("eager"), [](Ref& ref) {
    // Invalidating during the build leaves no valid value to hand out, so the read throws instead
    // of returning the 0.
    ref.invalidateSelf();
    return 0;
  });
  ProviderContainer container;

  EXPECT_THROW(container.read(flaky), FormatException);
  EXPECT_TRUE(released) << "what the failed build registered is released";
  EXPECT_FALSE(container.exists(flaky));
  EXPECT_EQ(container.read(flaky), 2);

  EXPECT_THROW(container.read(loop), StateError);
  EXPECT_FALSE(container.exists(loop));
  EXPECT_THROW(container.read(selfInvalidating), StateError);
}

TEST(ProviderContainerTest, ErrorsInDisposeCallbacksAndScheduledRebuildsAreLoggedNotThrown) {
  testing::LogCapture logs;
  bool failRebuild = false;
  bool laterCallbackRan = false;
  const Provider<int> provider(QStringLiteral("fragile"), [&](Ref& ref) {
    if (failRebuild) throw StateError(QStringLiteral("sin datos"));
    ref.onDispose([&laterCallbackRan] { laterCallbackRan = true; });
    // Registered last and so run first: its exception must not stop the callback registered before
    // it.
    ref.onDispose([] { throw StateError(QStringLiteral("falló la limpieza")); });
    return 1;
  });
  ProviderContainer container;
  // The listener is what makes the container schedule a rebuild after the invalidation; without
  // one, the failing factory would not run at the end of the turn.
  auto subscription = container.listen(provider, [](int) {});

  failRebuild = true;
  container.invalidate(provider);
  EXPECT_TRUE(laterCallbackRan);
  EXPECT_TRUE(logs.contains(QStringLiteral("[PROVIDERS] Error al descartar fragile: Bad state: falló la limpieza")));
  endTurn();
  EXPECT_TRUE(logs.contains(QStringLiteral("[PROVIDERS] No se pudo reconstruir fragile: Bad state: sin datos")));
  // A read tries the build again and, unlike the scheduled rebuild, passes the error to its
  // caller. The failure is not kept, so the next read succeeds once the factory does.
  EXPECT_THROW(subscription.read(), StateError);
  failRebuild = false;
  EXPECT_EQ(subscription.read(), 1);
}

TEST(ProviderContainerTest, OverridesReplaceHowProvidersAndFamiliesAreBuilt) {
  const Provider<QString> service(QStringLiteral("service"), [](Ref&) { return QStringLiteral("real"); });
  const ProviderFamily<QString, int> page(QStringLiteral("page"),
                                          [](Ref&, const int& n) { return QStringLiteral("real %1").arg(n); });
  ProviderContainer container;

  EXPECT_EQ(container.read(service), "real");
  // The real value is already built, so the override has to drop it as well as replace the
  // factory.
  container.overrideProvider(service, [](Ref&) { return QStringLiteral("fake"); });
  EXPECT_EQ(container.read(service), "fake");

  EXPECT_EQ(container.read(page(1)), "real 1");
  // Covers both kinds of member: page 1, already built as real, and page 2, not built yet.
  container.overrideProvider(page, [](Ref&, const int& n) { return QStringLiteral("fake %1").arg(n); });
  EXPECT_EQ(container.read(page(1)), "fake 1");
  EXPECT_EQ(container.read(page(2)), "fake 2");

  ProviderContainer other;
  EXPECT_EQ(other.read(service), "real") << "overrides belong to one container";
}

TEST(ProviderScopeTest, WidgetsFindTheContainerOfTheirOwnWindow) {
  QWidget mainView;
  QWidget displayView;
  // Parented to the window, which deletes it; the same parent is how the scope finds it.
  auto* mainContainer = new ProviderContainer(&mainView);
  auto* displayContainer = new ProviderContainer(&displayView);
  auto* page = new QWidget(&mainView);
  auto* button = new QWidget(page);
  auto* displayPage = new QWidget(&displayView);
  QWidget stray;

  // The button is two levels down, so the search has to climb past a page that has no container.
  EXPECT_EQ(&ProviderScope::of(button), mainContainer);
  EXPECT_EQ(&ProviderScope::of(&mainView), mainContainer);
  EXPECT_EQ(ProviderScope::maybeOf(displayPage), displayContainer);
  // No ancestor has a container: maybeOf answers null, also for a null widget, while of() throws.
  EXPECT_EQ(ProviderScope::maybeOf(&stray), nullptr);
  EXPECT_EQ(ProviderScope::maybeOf(nullptr), nullptr);
  EXPECT_THROW(ProviderScope::of(&stray), StateError);
}

}  // namespace
}  // namespace tallora
