/*
 * Filters the application's events through one object installed on qApp. Enter on a focused button
 * is consumed and becomes a click, while wheel and popup-hide events pass on and only schedule a
 * deferred, synthetic mouse move that lets Qt work out again which widget is hovered.
 */
#include "presentation/widgets/app_input_filter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tallora {
namespace {

bool isEnterKey(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  // The keypad's Enter carries KeypadModifier, so that one is masked out; Shift+Enter or
  // Ctrl+Enter does not count. The cast above holds only for key events, so callers check the type
  // first.
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QAbstractButton* focusedButton(QObject* object) {
  auto* button = qobject_cast<QAbstractButton*>(object);
  return button && button->isEnabled() && button->isVisible() && button->hasFocus() ? button : nullptr;
}

bool isPopup(QObject* object) {
  const auto* widget = qobject_cast<QWidget*>(object);
  return widget && widget->isWindow() && widget->windowType() == Qt::Popup;
}

}  // namespace

AppInputFilter::AppInputFilter(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("AppInputFilter"));
}

void AppInputFilter::install() {
  // The filter is a direct child of qApp, which is how a second call finds it; the application
  // object must exist by now.
  if (qApp->findChild<AppInputFilter*>(QString(), Qt::FindDirectChildrenOnly)) return;
  qApp->installEventFilter(new AppInputFilter(qApp));
}

bool AppInputFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // The focused button claims Enter before a page's own Enter shortcut can take it.
      if (isEnterKey(event) && focusedButton(watched)) {
        // An accepted override makes Qt send the key as a plain KeyPress, which the next case
        // turns into the click.
        event->accept();
        return true;
      }
      break;
    case QEvent::KeyPress:
      if (isEnterKey(event)) {
        if (QAbstractButton* button = focusedButton(watched)) {
          // Repeats of a held Enter are swallowed without a click, so one press clicks once.
          if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) button->click();
          return true;
        }
      }
      break;
    case QEvent::Wheel:
      scheduleHoverSync();
      break;
    case QEvent::Hide:
      if (isPopup(watched)) scheduleHoverSync();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// Once the wheel has scrolled (or the popup has gone), after the event that did it.
void AppInputFilter::scheduleHoverSync() {
  // A burst of wheel events before the timer fires shares one sync.
  if (syncPending_) return;
  syncPending_ = true;
  QTimer::singleShot(0, this, [this] {
    syncPending_ = false;
    syncHoverUnderPointer();
  });
}

void AppInputFilter::syncHoverUnderPointer() {
  // While a popup is open or a button is held, a move with no buttons would misreport the
  // pointer's state, for instance in the middle of a drag.
  if (QApplication::activePopupWidget() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
  const QPoint global = QCursor::pos();
  QWidget* under = QApplication::widgetAt(global);
  QWindow* window = under ? under->window()->windowHandle() : nullptr;
  if (!window) return;
  const QPointF local = window->mapFromGlobal(global);
  // The window dispatches it like a real move: leave for the old widget, enter for the new one.
  QMouseEvent move(QEvent::MouseMove, local, local, QPointF(global), Qt::NoButton, Qt::NoButton,
                   QGuiApplication::keyboardModifiers());
  QCoreApplication::sendEvent(window, &move);
}

}  // namespace tallora
