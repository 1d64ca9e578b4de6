/*
 * Keeps lists of page entries and makes a set of nested QStackedWidgets show the top one. Going,
 * pushing, switching branch and refreshing queue a request in navigate(); perform() runs it
 * through the redirect in resolve() and hands the outcome to applyGo() or applyPush(), while pop()
 * works on the lists directly. Full-window pages lie above an optional shell, which holds one page
 * stack per branch. One branch index serves the route table, branchStacks_ and branchViews_. The
 * lists are the truth: after they change, showTop() must run to bring the widgets into line.
 */
#include "app/router/app_router.h"

#include "app/router/router_refresh_notifier.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"

#include <QLayout>
#include <QStackedWidget>

namespace tallora {

AppRouter::AppRouter(RouteTable table, Options options, QObject* parent)
    : AppNavigator(parent),
      table_(std::move(table)),
      matcher_(std::make_unique<RouteMatcher>(table_)),
      options_(std::move(options)),
      view_(new QStackedWidget) {
  view_->setObjectName(QStringLiteral("RouterView"));
  attachTo(view_);
  // Sized once from the table, so a branch index can be checked and its stack read even before the
  // shell is built.
  branchStacks_.resize(table_.branches.size());
  if (options_.refresh) {
    connect(options_.refresh, &RouterRefreshNotifier::changed, this, &AppRouter::refresh);
  }
  try {
    // Runs the whole first navigation before the constructor returns, locationChanged included, so
    // the creator has to read currentLocation() for the starting page.
    navigate({NavigationKind::go, options_.initialLocation});
  } catch (...) {
    // A redirect that fails (the app's clients cannot be built) ends the
    // construction: the destructor will not run, so the view goes here.
    delete view_.data();
    throw;
  }
}

// The pages and the shell are children of the view and go with it. view_ is a QPointer: if a Qt
// parent has already deleted the view, this deletes null, which does nothing.
AppRouter::~AppRouter() { delete view_.data(); }

QWidget* AppRouter::view() const { return view_; }

AppRouter* AppRouter::of(const QWidget* widget) { return qobject_cast<AppRouter*>(AppNavigator::of(widget)); }

void AppRouter::go(const QString& location) { navigate({NavigationKind::go, location}); }

void AppRouter::goNamed(const QString& name, const QHash<QString, QString>& pathParameters,
                        const QList<QueryParameter>& query) {
  go(namedLocation(name, pathParameters, query));
}

void AppRouter::push(const QString& location) { navigate({NavigationKind::push, location}); }

void AppRouter::pushNamed(const QString& name, const QHash<QString, QString>& pathParameters,
                          const QList<QueryParameter>& query) {
  push(namedLocation(name, pathParameters, query));
}

void AppRouter::refresh() { navigate({NavigationKind::refresh, {}}); }

void AppRouter::goBranch(int index) {
  if (index < 0 || index >= branchStacks_.size()) return;
  navigate({NavigationKind::branch, {}, index});
}

// A pop must leave something to show: a lone full-window page can go only if the shell lies
// beneath it, and a branch keeps its bottom page.
bool AppRouter::canPop() const {
  if (!fullWindowPages_.isEmpty()) return fullWindowPages_.size() > 1 || shell_;
  return currentBranch_ >= 0 && branchStacks_[currentBranch_].size() > 1;
}

void AppRouter::pop() {
  if (!canPop()) return;
  const QString before = currentLocation();
  if (!fullWindowPages_.isEmpty()) {
    PageEntry top = fullWindowPages_.takeLast();
    discard(top);
  } else {
    PageEntry top = branchStacks_[currentBranch_].takeLast();
    discard(top);
  }
  showTop();
  // Compared by value: popping one of two pages with the same location emits nothing.
  if (currentLocation() != before) emit locationChanged(currentLocation());
}

QString AppRouter::currentLocation() const {
  const PageEntry* top = topEntry();
  return top ? top->state.uri() : QString();
}

RouteLocation AppRouter::currentRouteLocation() const { return currentState().location; }

RouteState AppRouter::currentState() const {
  const PageEntry* top = topEntry();
  return top ? top->state : RouteState{};
}

int AppRouter::currentBranchIndex() const { return fullWindowPages_.isEmpty() ? currentBranch_ : -1; }

QString AppRouter::namedLocation(const QString& name, const QHash<QString, QString>& pathParameters,
                                 const QList<QueryParameter>& query) const {
  const auto location = matcher_->namedLocation(name, pathParameters, query);
  if (!location) throw ArgumentError(QStringLiteral("Ruta desconocida o sin sus parámetros: ") + name);
  return *location;
}

QList<QWidget*> AppRouter::branchPages(int index) const {
  QList<QWidget*> pages;
  if (index < 0 || index >= branchStacks_.size()) return pages;
  for (const auto& entry : branchStacks_[index]) pages << entry.widget.data();
  return pages;
}

// Climbs from the widget through its parents, so the innermost enclosing page answers. The shell's
// own widgets, such as a sidebar, belong to no page and give none.
std::optional<RouteState> AppRouter::pageStateOf(const QWidget* widget) const {
  for (const QWidget* current = widget; current; current = current->parentWidget()) {
    for (const PageEntry& entry : fullWindowPages_) {
      if (entry.widget == current) return entry.state;
    }
    for (const auto& stack : branchStacks_) {
      for (const PageEntry& entry : stack) {
        if (entry.widget == current) return entry.state;
      }
    }
  }
  return std::nullopt;
}

std::optional<RouteLocation> AppRouter::pageLocationOf(const QWidget* widget) const {
  const std::optional<RouteState> state = pageStateOf(widget);
  if (!state) return std::nullopt;
  return state->location;
}

// The pointer leads into the page lists and is valid only until they change.
const AppRouter::PageEntry* AppRouter::topEntry() const {
  if (!fullWindowPages_.isEmpty()) return &fullWindowPages_.last();
  if (currentBranch_ >= 0 && !branchStacks_[currentBranch_].isEmpty()) return &branchStacks_[currentBranch_].last();
  return nullptr;
}

// Navigation asked for while another one runs (a page built on the way, a
// refresh fired by it) waits for it to finish, in the order it was asked.
void AppRouter::navigate(Navigation navigation) {
  pending_.append(std::move(navigation));
  // A nested call returns with its request merely queued, so its caller still sees the old
  // location.
  if (busy_) return;
  busy_ = true;
  const QString before = currentLocation();
  while (!pending_.isEmpty()) perform(pending_.takeFirst());
  busy_ = false;
  // Emitted once for the whole queue, comparing its start with its end: a go to "/a" whose page
  // asks for "/b" reports only "/b", and a queue that ends where it began reports nothing.
  if (currentLocation() != before) emit locationChanged(currentLocation());
}

void AppRouter::perform(const Navigation& navigation) {
  switch (navigation.kind) {
    case NavigationKind::go: applyGo(resolve(navigation.location)); break;
    case NavigationKind::push: {
      const Resolved resolved = resolve(navigation.location);
      // A redirected push lands where the redirect says, in place of the current pages.
      if (resolved.redirected || resolved.failed) {
        applyGo(resolved);
      } else {
        applyPush(resolved);
      }
      break;
    }
    case NavigationKind::refresh: {
      const Resolved resolved = resolve(currentLocation());
      // When the redirect lets the location stand, the pages are left untouched and keep their
      // state.
      if (resolved.redirected || resolved.failed) applyGo(resolved);
      break;
    }
    case NavigationKind::branch: {
      const int branch = navigation.branch;
      const QList<PageEntry>& stack = branchStacks_[branch];
      // dropShell() empties the stacks, so without a shell this opens the branch's initial
      // location, as it does for a branch not visited yet.
      if (!shell_ || stack.isEmpty()) {
        applyGo(resolve(stack.isEmpty() ? matcher_->branchInitialLocation(branch) : stack.last().state.uri()));
        break;
      }
      // The redirect's answer may have changed while the branch was hidden, so its top page is
      // checked again before it is shown.
      const Resolved resolved = resolve(stack.last().state.uri());
      if (resolved.redirected || resolved.failed) {
        applyGo(resolved);
        break;
      }
      for (PageEntry& page : fullWindowPages_) discard(page);
      fullWindowPages_.clear();
      currentBranch_ = branch;
      showTop();
      break;
    }
  }
}

AppRouter::Resolved AppRouter::resolve(const QString& location) const {
  Resolved resolved;
  QString current = location;
  QStringList visited{location};
  for (;;) {
    RouteMatch match = matcher_->match(RouteLocation::parse(current));
    const std::optional<QString> next = options_.redirect ? options_.redirect(match.leafState()) : std::nullopt;
    // A redirect to the very location being checked counts as staying, not as a loop.
    if (!next || *next == current) {
      resolved.match = std::move(match);
      return resolved;
    }
    // visited also holds the starting location, so with a limit of 5 five redirects are followed
    // and the sixth fails. A chain "/a" → "/b" → "/a" fails at its second redirect.
    if (visited.contains(*next) || visited.size() > options_.redirectLimit) {
      debugLog(QStringLiteral("[ROUTER] Redirección circular o demasiado larga: ") + visited.join(QStringLiteral(" → ")) +
               QStringLiteral(" → ") + *next);
      // The empty match carries the address first asked for, not the last one reached, and makes
      // applyGo() show the error page.
      resolved.match = RouteMatch{RouteLocation::parse(location), {}, -1, {}};
      resolved.failed = true;
      return resolved;
    }
    visited << *next;
    current = *next;
    resolved.redirected = true;
  }
}

// A failed or unmatched location and a route outside the branches both drop the shell, and with it
// the page stacks of all branches. A branch route keeps the shell, removes the full-window pages
// above it and rebuilds only its own branch's stack.
void AppRouter::applyGo(const Resolved& resolved) {
  const RouteMatch& match = resolved.match;
  if (resolved.failed || match.isEmpty()) {
    dropShell();
    for (PageEntry& page : fullWindowPages_) discard(page);
    fullWindowPages_ = {buildErrorPage(match.leafState())};
    view_->addWidget(fullWindowPages_.first().widget);
  } else if (match.branch < 0) {
    dropShell();
    fullWindowPages_ = rebuildStack(fullWindowPages_, match, view_);
  } else {
    // Must come before the rebuild, which needs the branchViews_ filled here.
    ensureShell();
    for (PageEntry& page : fullWindowPages_) discard(page);
    fullWindowPages_.clear();
    branchStacks_[match.branch] = rebuildStack(branchStacks_[match.branch], match, branchViews_[match.branch]);
    currentBranch_ = match.branch;
  }
  showTop();
}

// Builds the leaf page alone, without its parent levels, and puts it on top of what is there.
void AppRouter::applyPush(const Resolved& resolved) {
  const RouteMatch& match = resolved.match;
  // The counter gives each push its own key, so pushing one location twice makes two pages, and
  // rebuildStack(), whose keys contain a "|", does not take a pushed page for one of its own.
  const QString key = QStringLiteral("push-%1").arg(++pushCounter_);
  if (match.isEmpty()) {
    fullWindowPages_.append(buildErrorPage(match.leafState()));
    view_->addWidget(fullWindowPages_.last().widget);
  } else if (match.branch < 0) {
    fullWindowPages_.append(buildPage(match.leafState(), match.levels.last().route->builder, key));
    view_->addWidget(fullWindowPages_.last().widget);
  } else if (shell_ && fullWindowPages_.isEmpty()) {
    // The page joins the stack of its own branch, which becomes the current one. Pushed from
    // another branch, it therefore pops to the page below it in its own branch, not to where the
    // push was made.
    PageEntry page = buildPage(match.leafState(), match.levels.last().route->builder, key);
    branchViews_[match.branch]->addWidget(page.widget);
    branchStacks_[match.branch].append(page);
    currentBranch_ = match.branch;
  } else {
    // A branch page cannot lie above a full-window page or exist without the shell, so the push
    // becomes a go.
    applyGo(resolved);
    return;
  }
  showTop();
}

QList<AppRouter::PageEntry> AppRouter::rebuildStack(QList<PageEntry>& old, const RouteMatch& match,
                                                    QStackedWidget* into) {
  QList<PageEntry> pages;
  bool reusing = true;
  for (qsizetype i = 0; i < match.levels.size(); ++i) {
    const RouteState state = match.stateAt(i);
    const bool leaf = i == match.levels.size() - 1;
    // A page stays while its route still matches the same path (and, for the
    // page on top, the same query); pushed pages never stay.
    const QString query = leaf ? RouteLocation(QString(), state.location.query()).toString().mid(1) : QString();
    const QString key = state.name + u'|' + state.matchedLocation + query;
    // Only an unbroken run from the bottom is kept: old keys A, B, C against new A, X, C keep A
    // and build both X and C. An entry whose widget was deleted elsewhere is built anew too.
    if (reusing && i < old.size() && old[i].key == key && old[i].widget) {
      pages.append(old[i]);
      continue;
    }
    reusing = false;
    PageEntry page = buildPage(state, match.levels[i].route->builder, key);
    into->addWidget(page.widget);
    pages.append(page);
  }
  for (qsizetype i = 0; i < old.size(); ++i) {
    // Kept pages hold the same index in both lists, so comparing position by position finds the
    // ones to discard.
    if (i >= pages.size() || pages[i].widget != old[i].widget) discard(old[i]);
  }
  return pages;
}

void AppRouter::ensureShell() {
  if (shell_) return;
  branchHost_ = new QStackedWidget;
  branchHost_->setObjectName(QStringLiteral("ShellBranches"));
  branchViews_.clear();
  for (qsizetype i = 0; i < table_.branches.size(); ++i) {
    auto* branch = new QStackedWidget(branchHost_);
    branch->setObjectName(QStringLiteral("ShellBranch%1").arg(i));
    branchHost_->addWidget(branch);
    branchViews_.append(branch);
  }
  // The builder has to place branchHost_ inside the widget it returns: dropShell() deletes only
  // the shell and counts on the host going with it. Without a builder the host is the shell.
  shell_ = table_.shellBuilder ? table_.shellBuilder(*this, branchHost_) : branchHost_;
  view_->addWidget(shell_);
}

void AppRouter::dropShell() {
  if (!shell_) return;
  for (auto& stack : branchStacks_) {
    for (PageEntry& page : stack) discard(page);
    stack.clear();
  }
  view_->removeWidget(shell_);
  shell_->hide();
  shell_->deleteLater();
  // deleteLater() leaves the QPointer set until the event loop runs; clearing it now lets
  // ensureShell() build a new shell within the same navigation.
  shell_ = nullptr;
  branchHost_ = nullptr;
  branchViews_.clear();
  currentBranch_ = -1;
}

// A page added to a stack gets its place when the stack's layout next runs,
// which may come after a frame that was already due: laid out now, the page
// is shown, and first painted, at its final size.
void AppRouter::layOutStacks() {
  for (QStackedWidget* stack : {view_.data(), branchHost_}) {
    if (stack && stack->layout()) stack->layout()->activate();
  }
  if (currentBranch_ >= 0 && currentBranch_ < branchViews_.size() && branchViews_[currentBranch_]->layout()) {
    branchViews_[currentBranch_]->layout()->activate();
  }
}

// Works from the outside in: the view picks a full-window page or the shell, the host picks the
// branch, and the branch picks its top page. A covered shell stays in the view, so a pop finds it
// as it was.
void AppRouter::showTop() {
  layOutStacks();
  if (!fullWindowPages_.isEmpty()) {
    view_->setCurrentWidget(fullWindowPages_.last().widget);
    return;
  }
  if (!shell_ || currentBranch_ < 0) return;
  view_->setCurrentWidget(shell_);
  branchHost_->setCurrentWidget(branchViews_[currentBranch_]);
  if (!branchStacks_[currentBranch_].isEmpty()) {
    branchViews_[currentBranch_]->setCurrentWidget(branchStacks_[currentBranch_].last().widget);
  }
}

// A builder that throws costs only its own page: an error page takes its place and the navigation
// goes on. A builder that returns null gives an empty widget, so the stack has something to show.
AppRouter::PageEntry AppRouter::buildPage(const RouteState& state, const PageBuilder& builder, const QString& key) {
  QWidget* widget = nullptr;
  try {
    widget = builder ? builder(state) : nullptr;
  } catch (...) {
    debugLog(QStringLiteral("[ROUTER] No se pudo construir ") + state.uri() + QStringLiteral(": ") +
             describeError(std::current_exception()));
    return buildErrorPage(state);
  }
  if (!widget) widget = new QWidget;
  return PageEntry{key, state, widget};
}

AppRouter::PageEntry AppRouter::buildErrorPage(const RouteState& state) {
  QWidget* widget = table_.errorBuilder ? table_.errorBuilder(state) : nullptr;
  if (!widget) widget = new QWidget;
  // This key never equals one made by rebuildStack(), so going to the same location again retries
  // the real page.
  return PageEntry{QStringLiteral("error"), state, widget};
}

void AppRouter::discard(PageEntry& entry) {
  QWidget* widget = entry.widget;
  // Cleared at once, so discarding the same entry again does nothing.
  entry.widget = nullptr;
  if (!widget) return;
  // removeWidget() takes the page out of the stack's layout but leaves it a child of the stack, so
  // it still has to be hidden and deleted.
  if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget())) stack->removeWidget(widget);
  widget->hide();
  // Later, not now: navigation is often asked for from inside the page that goes.
  widget->deleteLater();
}

}  // namespace tallora
