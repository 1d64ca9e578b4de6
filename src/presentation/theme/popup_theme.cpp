#include "presentation/theme/popup_theme.h"

#include "presentation/theme/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace tallora {
namespace {

// Windows that open over another: the app's own top-level windows and
// tooltips (themed where they are made) are left alone.
bool opensOver(const QWidget* widget) {
  if (!widget->isWindow() || AppTheme::hasOwnTheme(widget)) return false;
  switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool: return true;
    default: return false;
  }
}

constexpr const char* kShownDark = "talloraPopupDark";

// A palette given to a window reaches only its parts that no style sheet has
// polished yet: each part takes the theme's palette itself, and its sheet's
// colours are laid over it again. Each part is marked with the theme it was
// given, for a window may make its parts after it was first themed (a file
// dialog builds its own while it is made).
void giveTheme(QWidget* widget, const AppThemeData& theme) {
  if (widget->property(kShownDark) == QVariant(theme.dark)) return;
  widget->setProperty(kShownDark, theme.dark);
  QStyle* style = widget->style();
  style->unpolish(widget);
  widget->setPalette(theme.palette);
  style->polish(widget);
  widget->update();
}

void theme(QWidget* window) {
  // A completer's list has no parent: the field it completes is its focus proxy.
  const QWidget* over = window->parentWidget() ? window->parentWidget() : window->focusProxy();
  const AppThemeData& theme = over ? AppTheme::themeOf(over) : AppTheme::current();
  giveTheme(window, theme);
  for (QWidget* part : window->findChildren<QWidget*>()) {
    if (!part->isWindow()) giveTheme(part, theme);
  }
}

}  // namespace

PopupTheme::PopupTheme(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("PopupTheme")); }

void PopupTheme::install() {
  if (qApp->findChild<PopupTheme*>(QString(), Qt::FindDirectChildrenOnly)) return;
  qApp->installEventFilter(new PopupTheme(qApp));
}

void PopupTheme::refreshAll() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (opensOver(window)) theme(window);
  }
}

// Polish comes before a window is first sized; Show, each time it opens.
bool PopupTheme::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::Polish || type == QEvent::Show || type == QEvent::ParentChange) && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (opensOver(widget)) theme(widget);
  }
  return false;
}

}  // namespace tallora
