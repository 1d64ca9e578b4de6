#include "presentation/widgets/app_menu.h"

#include "presentation/theme/app_theme.h"
#include "presentation/widgets/popup_placement.h"
#include "presentation/window/screen_blending.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tallora {
namespace {

QString menuStyleSheet(const AppThemeData& theme, AppMenu::Look look, int margin) {
  QString sheet = QStringLiteral(R"(
QMenu { background: @surfaceLowest; border: 1px solid @outlineVariant; border-radius: 12px; padding: 6px;
  margin: @marginpx; }
QMenu::item { color: @onSurface; background: transparent; padding: 9px 16px 9px 12px; margin: 2px 0;
  border-radius: 8px; }
QMenu::item:selected { background: @accentFaint; color: @onSurface; }
QMenu::item:checked { background: @accentSoft; color: @accent; }
QMenu::icon { padding-left: 10px; }
QMenu::indicator { width: 0; height: 0; }
QMenu::separator { height: 1px; background: @outlineVariant; margin: 6px 8px; }
)");
  if (look == AppMenu::Look::dark) {
    // The toast's panel: dark with light text in either theme; its outline marks the row under the pointer.
    sheet.replace(QStringLiteral("@surfaceLowest"), QStringLiteral("@toastBackground"))
        .replace(QStringLiteral("@outlineVariant"), QStringLiteral("@toastOutline"))
        .replace(QStringLiteral("@onSurface"), QStringLiteral("@toastText"))
        .replace(QStringLiteral("@accentFaint"), QStringLiteral("@toastOutline"));
  }
  sheet.replace(QStringLiteral("@margin"), QString::number(margin));
  return AppTheme::resolveStyleSheet(sheet, theme);
}

}  // namespace

AppMenu::AppMenu(QWidget* parent, Look look) : QMenu(parent), look_(look), floating_(ScreenBlending::available()) {
  setWindowFlag(Qt::FramelessWindowHint, true);
  setWindowFlag(Qt::NoDropShadowWindowHint, true);
  // See-through only where the screen blends it: the rounded surface and its
  // shadow are painted on it.
  setAttribute(Qt::WA_TranslucentBackground, floating_);
  PopupPlacement::setSeeThroughMargin(this, shadowMargin());
  applyTheme();
}

// A new palette is the theme changing under the menu (its own palette is the
// theme's, so giving it again changes nothing).
void AppMenu::changeEvent(QEvent* event) {
  QMenu::changeEvent(event);
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) applyTheme();
}

// The theme is read from the parent: this menu's own sheet changes its palette.
void AppMenu::applyTheme() {
  const AppThemeData& theme = AppTheme::themeOf(parentWidget() ? parentWidget() : this);
  setPalette(theme.palette);
  const QString sheet = menuStyleSheet(theme, look_, shadowMargin());
  if (sheet != styleSheet()) setStyleSheet(sheet);
}

// Without a shadow the window is cut to the surface's rounded shape: its
// corners show what lies under them.
void AppMenu::resizeEvent(QResizeEvent* event) {
  QMenu::resizeEvent(event);
  if (floating_) return;
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), radius, radius);
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void AppMenu::paintEvent(QPaintEvent* event) {
  if (floating_) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // A soft shadow, darker towards the surface and a little lower than it.
    const QRectF surface = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    for (int step = kShadow; step > 0; --step) {
      const qreal grow = step;
      QPainterPath path;
      path.addRoundedRect(surface.adjusted(-grow, -grow + 3, grow, grow + 3), radius + grow, radius + grow);
      const double weight = 1.0 - static_cast<double>(step) / (kShadow + 1);
      painter.fillPath(path, QColor(0, 0, 0, static_cast<int>(6 * weight * weight)));
    }
  }
  QMenu::paintEvent(event);
}

}  // namespace tallora
