#pragma once

#include "presentation/navigation/route_location.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tallora {

// What pages and the shell may ask of the app's navigation. The app's router
// implements it; pages find it from any widget they show, so nothing below the
// app includes the router.
class AppNavigator : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The navigator whose view holds `widget`, or null.
  static AppNavigator* of(const QWidget* widget);
  // For the back button of a page's own bar: whether the navigator of `page`
  // can go back, and going back there; neither does anything once `page` is gone.
  static std::function<bool()> canPopFrom(QWidget* page);
  static std::function<void()> popFrom(QWidget* page);
  // Back from the page shown: the page before it, or, for a private page
  // opened on its own (a shortcut, a link), the menu that lists it, so no
  // narrow page is a dead end. The tabs' own pages have no back.
  static bool canGoBack(const AppNavigator& navigator);
  static void goBack(AppNavigator& navigator);

  // The widget showing the navigation's content; `of` finds the navigator from inside it.
  virtual QWidget* view() const = 0;

  virtual void go(const QString& location) = 0;
  virtual void goNamed(const QString& name, const QHash<QString, QString>& pathParameters = {},
                       const QList<QueryParameter>& query = {}) = 0;
  virtual void push(const QString& location) = 0;
  virtual void pushNamed(const QString& name, const QHash<QString, QString>& pathParameters = {},
                         const QList<QueryParameter>& query = {}) = 0;
  virtual bool canPop() const = 0;
  virtual void pop() = 0;
  // Shows a shell branch with the pages it kept.
  virtual void goBranch(int index) = 0;

  // The location of the page on top, pushed pages included.
  virtual QString currentLocation() const = 0;
  virtual RouteLocation currentRouteLocation() const = 0;
  // The shell branch on screen; -1 while a full-window page is on top.
  virtual int currentBranchIndex() const = 0;
  // The page stack of a branch (bottom first).
  virtual QList<QWidget*> branchPages(int index) const = 0;
  // The location of the page that holds `widget` (the page itself or a widget inside it).
  virtual std::optional<RouteLocation> pageLocationOf(const QWidget* widget) const = 0;

 signals:
  void locationChanged(const QString& location);

 protected:
  // Lets `of` find this navigator from `view` and every widget inside it.
  void attachTo(QWidget* view);
};

}  // namespace tallora
