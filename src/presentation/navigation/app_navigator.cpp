#include "presentation/navigation/app_navigator.h"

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
    if (navigator.isValid()) return qobject_cast<AppNavigator*>(navigator.value<QObject*>());
  }
  return nullptr;
}

std::function<bool()> AppNavigator::canPopFrom(QWidget* page) {
  return [page = QPointer<QWidget>(page)] {
    AppNavigator* navigator = page ? of(page) : nullptr;
    return navigator && navigator->canPop();
  };
}

std::function<void()> AppNavigator::popFrom(QWidget* page) {
  return [page = QPointer<QWidget>(page)] {
    if (AppNavigator* navigator = page ? of(page) : nullptr) navigator->pop();
  };
}

void AppNavigator::attachTo(QWidget* view) {
  view->setProperty(kNavigatorProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

}  // namespace tallora
