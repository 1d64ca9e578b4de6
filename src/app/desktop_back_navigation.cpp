#include "app/desktop_back_navigation.h"

#include "app/router/app_router.h"

#include <QApplication>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>

namespace tallora {

DesktopBackNavigation::DesktopBackNavigation(AppRouter* router, QWidget* scope)
    : QObject(scope), router_(router), scope_(scope) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), scope, nullptr, nullptr, Qt::WindowShortcut);
  shortcut->setAutoRepeat(true);
  connect(shortcut, &QShortcut::activated, this, &DesktopBackNavigation::goBack);
  qApp->installEventFilter(this);
}

bool DesktopBackNavigation::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || (widget != scope_ && !scope_->isAncestorOf(widget))) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // A press that no widget takes is delivered again to each parent, as a copy
  // with the same time and place: act on it once.
  if (mouse->timestamp() == lastPressTimestamp_ && mouse->globalPosition() == lastPressPosition_) return false;
  lastPressTimestamp_ = mouse->timestamp();
  lastPressPosition_ = mouse->globalPosition();
  if (mouse->button() == Qt::BackButton && mouse->buttons() == Qt::BackButton) goBack();
  return false;
}

void DesktopBackNavigation::goBack() {
  if (router_ && router_->canPop()) router_->pop();
}

}  // namespace tallora
