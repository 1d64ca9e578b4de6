#pragma once

#include "app/router/route_definition.h"
#include "app/router/route_matcher.h"
#include "presentation/navigation/app_navigator.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;

namespace tallora {

class RouterRefreshNotifier;

// The app's router: named routes with path parameters and queries, full-window
// pages and a shell whose branches each keep their own page stack alive, go
// (replace the location) and push (stack on the current page), a redirect run
// before anything is shown and again on every refresh, and back navigation.
//
// The current location is the location of the page on top, pushed pages included.
class AppRouter : public AppNavigator {
  Q_OBJECT

 public:
  // Stay (none) or go elsewhere; it may be asked again for where it sent the user.
  using Redirect = std::function<std::optional<QString>(const RouteState& state)>;

  struct Options {
    Redirect redirect;
    RouterRefreshNotifier* refresh = nullptr;  // not owned
    QString initialLocation = QStringLiteral("/");
    int redirectLimit = 5;
  };

  AppRouter(RouteTable table, Options options, QObject* parent = nullptr);
  ~AppRouter() override;

  // The widget showing the router's content; the router deletes it when it goes.
  QWidget* view() const override;
  // The router whose view holds `widget`, or null.
  static AppRouter* of(const QWidget* widget);

  void go(const QString& location) override;
  void goNamed(const QString& name, const QHash<QString, QString>& pathParameters = {},
               const QList<QueryParameter>& query = {}) override;
  void push(const QString& location) override;
  void pushNamed(const QString& name, const QHash<QString, QString>& pathParameters = {},
                 const QList<QueryParameter>& query = {}) override;
  bool canPop() const override;
  void pop() override;
  // Shows a shell branch with the page stack it kept; a branch without pages opens its first route.
  void goBranch(int index) override;
  // Runs the redirect again for the current location.
  void refresh();

  QString currentLocation() const override;
  RouteLocation currentRouteLocation() const override;
  RouteState currentState() const;
  // The shell branch on screen; -1 while a full-window page is on top.
  int currentBranchIndex() const override;
  // The location of a named route; throws ArgumentError for an unknown name or a missing parameter.
  QString namedLocation(const QString& name, const QHash<QString, QString>& pathParameters = {},
                        const QList<QueryParameter>& query = {}) const;
  RouterRefreshNotifier* refreshNotifier() const { return options_.refresh; }
  // The page stack of a branch (bottom first); empty when the shell is not built.
  QList<QWidget*> branchPages(int index) const override;
  // The route state of the page that holds `widget` (the page itself or a widget inside it).
  std::optional<RouteState> pageStateOf(const QWidget* widget) const;
  std::optional<RouteLocation> pageLocationOf(const QWidget* widget) const override;

 private:
  enum class NavigationKind { go, push, refresh, branch };
  struct Navigation {
    NavigationKind kind;
    QString location;
    int branch = -1;
  };
  struct PageEntry {
    QString key;
    RouteState state;
    QPointer<QWidget> widget;
  };
  struct Resolved {
    RouteMatch match;
    bool redirected = false;
    bool failed = false;  // a redirect loop or too many redirects
  };

  void navigate(Navigation navigation);
  void perform(const Navigation& navigation);
  Resolved resolve(const QString& location) const;
  void applyGo(const Resolved& resolved);
  void applyPush(const Resolved& resolved);
  void showFullWindow(QList<PageEntry> pages);
  void ensureShell();
  void dropShell();
  // Keeps the pages whose key is unchanged, discards the rest and builds the new ones.
  QList<PageEntry> rebuildStack(QList<PageEntry>& old, const RouteMatch& match, QStackedWidget* into);
  void layOutStacks();
  void showTop();
  PageEntry buildPage(const RouteState& state, const PageBuilder& builder, const QString& key);
  PageEntry buildErrorPage(const RouteState& state);
  void discard(PageEntry& entry);
  const PageEntry* topEntry() const;

  RouteTable table_;
  std::unique_ptr<RouteMatcher> matcher_;
  Options options_;
  QPointer<QStackedWidget> view_;
  QPointer<QWidget> shell_;
  QStackedWidget* branchHost_ = nullptr;
  QList<QStackedWidget*> branchViews_;
  QList<QList<PageEntry>> branchStacks_;
  QList<PageEntry> fullWindowPages_;  // above the shell when it exists
  int currentBranch_ = -1;
  bool busy_ = false;
  QList<Navigation> pending_;
  quint64 pushCounter_ = 0;
};

}  // namespace tallora
