// A tool button under the mouse, in the dark theme, on every main page at the
// desktop's width and a phone's: its backdrop stays dark and its glyph shows.
// (Named to run after the running app's test of the libraries left unloaded:
// the sanitizer suite runs every test of the group in one process, and these
// pages load every module.) The style's own
// hover panel of an auto-raised button is a near-white square there.
#include "support/running_app_fixture.h"

#include "core/providers/provider_scope.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "support/await_task.h"
#include "support/screenshots.h"
#include "support/text_contrast.h"

#include <QEnterEvent>
#include <QLayout>
#include <QToolButton>

namespace tallora::testing {
namespace {

// The most common colour in `image`: what the button's glyph is drawn on.
QRgb backdropOf(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  }
  QRgb backdrop = 0;
  int most = -1;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    if (it.value() > most) std::tie(backdrop, most) = std::pair{it.key(), it.value()};
  }
  return backdrop;
}

// The window's picture where `button` is, drawn as if the mouse were over it.
QImage hovered(QWidget* window, QToolButton* button) {
  button->setAttribute(Qt::WA_UnderMouse, true);
  const QPointF centre = QRectF(button->rect()).center();
  QEnterEvent enter(centre, button->mapTo(window, centre), button->mapToGlobal(centre));
  QCoreApplication::sendEvent(button, &enter);
  const QImage picture = window->grab(QRect(button->mapTo(window, QPoint(0, 0)), button->size())).toImage();
  button->setAttribute(Qt::WA_UnderMouse, false);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button, &leave);
  return picture;
}

QString describe(const QToolButton* button) {
  QString name = button->objectName();
  if (name.isEmpty()) name = button->toolTip();
  if (name.isEmpty()) name = button->text();
  for (const QObject* up = button->parent(); up && name.size() < 120; up = up->parent()) {
    if (!up->objectName().isEmpty()) return name + QStringLiteral(" in ") + up->objectName();
  }
  return name;
}

TEST_F(RunningAppTest, AHoveredToolButtonKeepsADarkBackdropInTheDarkTheme) {
  signIn();
  awaitTask(ProviderScope::of(app()).read(themeModeProvider)->setMode(ThemeMode::dark));
  QWidget* window = started->window.get();
  // As the host's window, which a layout's least width does not hold back.
  window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  window->setMinimumSize(0, 0);
  const int desktop = window->width();
  int checked = 0;
  QStringList routes = mainRoutes();
  routes << QStringLiteral("/administration/users");
  for (const int width : {desktop, 420}) {
    window->resize(width, window->height());
    for (const QString& route : routes) {
      SCOPED_TRACE(route.toStdString() + " at " + std::to_string(width));
      app()->router()->go(route);
      if (!waitFor([&] { return location() == route; })) {
        ADD_FAILURE() << "not reached: " << location().toStdString();
        continue;
      }
      (void)settledPicture(window, 300, 6000);
      for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (!button->isVisible() || !button->isEnabled() || button->visibleRegion().isEmpty()) continue;
        // Under another widget (a row's swipe actions behind the row) it is not seen.
        QWidget* top = window->childAt(button->mapTo(window, button->rect().center()));
        if (top != button && !button->isAncestorOf(top)) continue;
        const QImage picture = hovered(window, button);
        const QRgb backdrop = backdropOf(picture);
        ++checked;
        EXPECT_LT(relativeLuminance(backdrop), 0.3)
            << describe(button).toStdString() << ": " << QColor(backdrop).name().toStdString();
        // And its glyph stands out from that backdrop: an icon tinted once in
        // the light theme's ink is black on black here.
        const double glyph = drawnContrast(picture.convertToFormat(QImage::Format_RGB32), picture.rect());
        EXPECT_GE(glyph, 3.0) << describe(button).toStdString() << ": glyph contrast " << glyph;
        if (relativeLuminance(backdrop) >= 0.3 || glyph < 3.0) {
          saveShot(picture, QStringLiteral("hover-dark-%1-%2").arg(width).arg(describe(button)).replace('/', '-'));
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tallora::testing
