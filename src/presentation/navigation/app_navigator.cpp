/*
 * Finds the navigator from any widget inside its view and decides what "back" means. attachTo
 * stores the navigator as a dynamic property on the view, and of() climbs the parent chain until
 * it meets that property. The page callbacks use of() each time they run, so a page may be placed
 * in the view after they are made.
 */
#include "presentation/navigation/app_navigator.h"

#include "presentation/navigation/app_bottom_navigation_config.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace tallora {
namespace {

const char kNavigatorProperty[] = "tallora_navigator";

}  // namespace

AppNavigator* AppNavigator::of(const QWidget* widget) {
  for (const QWidget* current = widget; current; current = current->parentWidget()) {
    const QVariant navigator = current->property(kNavigatorProperty);
    // The nearest ancestor with the property decides; the climb does not go on past it.
    if (navigator.isValid()) return qobject_cast<AppNavigator*>(navigator.value<QObject*>());
  }
  return nullptr;
}

std::function<bool()> AppNavigator::canPopFrom(QWidget* page) {
  return [page = QPointer<QWidget>(page)] {
    AppNavigator* navigator = page ? of(page) : nullptr;
    return navigator && canGoBack(*navigator);
  };
}

std::function<void()> AppNavigator::popFrom(QWidget* page) {
  return [page = QPointer<QWidget>(page)] {
    if (AppNavigator* navigator = page ? of(page) : nullptr) goBack(*navigator);
  };
}

// With nothing to pop, "/invoices" inside a branch can go back but "/menu" cannot.
bool AppNavigator::canGoBack(const AppNavigator& navigator) {
  if (navigator.canPop()) return true;
  // Inside the shell (a branch is current), away from the tabs' pages.
  return navigator.currentBranchIndex() >= 0 &&
         !AppBottomNavigationConfig::isBottomNavigationRoute(navigator.currentRouteLocation().path());
}

void AppNavigator::goBack(AppNavigator& navigator) {
  if (navigator.canPop()) {
    navigator.pop();
  } else if (canGoBack(navigator)) {
    navigator.go(QStringLiteral("/menu"));
  }
}

void AppNavigator::attachTo(QWidget* view) {
  // Stored as QObject* because of() reads the variant as that type.
  view->setProperty(kNavigatorProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

}  // namespace tallora
