#include "presentation/widgets/popup_placement.h"

#include <QApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace tallora {
namespace {

constexpr const char* kSeeThroughMargin = "talloraPopupSeeThroughMargin";
constexpr int kEdgeGap = 8;

bool isPopup(const QWidget* widget) { return widget->isWindow() && widget->windowType() == Qt::Popup; }

}  // namespace

PopupPlacement::PopupPlacement(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("PopupPlacement")); }

void PopupPlacement::install() {
  if (qApp->findChild<PopupPlacement*>(QString(), Qt::FindDirectChildrenOnly)) return;
  qApp->installEventFilter(new PopupPlacement(qApp));
}

void PopupPlacement::setSeeThroughMargin(QWidget* popup, int margin) { popup->setProperty(kSeeThroughMargin, margin); }

QWidget* PopupPlacement::windowUnder(const QWidget* popup) {
  QWidget* over = popup->parentWidget() ? popup->parentWidget()->window() : nullptr;
  // A submenu's parent is the menu it opened from: the window is under that one.
  while (over && isPopup(over) && over->parentWidget()) over = over->parentWidget()->window();
  return over && !isPopup(over) ? over : nullptr;
}

QRect PopupPlacement::inside(const QRect& surface, const QRect& area) {
  QRect placed = surface;
  if (placed.right() > area.right()) placed.moveRight(area.right());
  if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
  if (placed.left() < area.left()) placed.moveLeft(area.left());
  if (placed.top() < area.top()) placed.moveTop(area.top());
  return placed;
}

void PopupPlacement::keepInside(QWidget* popup) {
  const QWidget* over = windowUnder(popup);
  if (!over || !over->isVisible()) return;
  const int margin = popup->property(kSeeThroughMargin).toInt();
  const QMargins seeThrough(margin, margin, margin, margin);
  const QRect surface = popup->geometry().marginsRemoved(seeThrough);
  const QRect window(over->mapToGlobal(QPoint(0, 0)), over->size());
  // A little in from the edge where it has the room, as a menu opened in the window's middle stands.
  const QRect spaced = window.adjusted(kEdgeGap, kEdgeGap, -kEdgeGap, -kEdgeGap);
  const bool fits = surface.width() <= spaced.width() && surface.height() <= spaced.height();
  const QRect placed = inside(surface, fits && window.contains(surface) ? window : fits ? spaced : window);
  if (placed != surface) popup->move(popup->pos() + placed.topLeft() - surface.topLeft());
}

// Show comes after the popup was given its place and before it is on screen.
bool PopupPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (isPopup(widget)) keepInside(widget);
  }
  return false;
}

}  // namespace tallora
