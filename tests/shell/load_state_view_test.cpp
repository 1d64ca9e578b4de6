// The shared loading, empty and failed view: each state shows only its own
// parts, "Reintentar" runs the action of the failure on screen, and the
// failure reads in both themes.
#include "presentation/widgets/load_state_view.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_roles.h"
#include "support/screenshots.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

struct Shown {
  bool busy;
  bool title;
  bool message;
  bool retry;
};

Shown shown(const LoadStateView& view) {
  return {view.busyBar()->isVisible(), view.titleLabel()->isVisible(), view.messageLabel()->isVisible(),
          view.findChild<QPushButton*>(u"LoadStateRetry"_s)->isVisible()};
}

TEST(LoadStateViewTest, EachStateShowsOnlyItsOwnPartsAndRetryRunsTheShownFailuresAction) {
  QWidget window;
  AppTheme::apply(&window, AppTheme::light());
  auto* view = new LoadStateView(LoadStateView::Form::page, &window);
  window.resize(600, 500);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  EXPECT_EQ(view->state(), LoadStateView::State::loading);
  Shown s = shown(*view);
  EXPECT_TRUE(s.busy);
  EXPECT_FALSE(s.title || s.message || s.retry);
  EXPECT_EQ(view->retryButton(), nullptr);

  int first = 0;
  int second = 0;
  view->showFailure(u"No se pudieron cargar los documentos"_s, u"Sin conexión"_s, [&] { ++first; });
  s = shown(*view);
  EXPECT_FALSE(s.busy);
  EXPECT_TRUE(s.title && s.message && s.retry);
  EXPECT_EQ(view->title(), u"No se pudieron cargar los documentos"_s);
  EXPECT_EQ(view->message(), u"Sin conexión"_s);
  ASSERT_NE(view->retryButton(), nullptr);
  EXPECT_EQ(view->retryButton()->text(), u"Reintentar"_s);

  // The action may show the next state from inside the click: the button
  // then runs the new failure's action, never the old one again.
  view->showFailure(u"A"_s, u"B"_s, [&] {
    ++first;
    view->showFailure(u"A"_s, u"C"_s, [&] { ++second; });
  });
  QTest::mouseClick(view->retryButton(), Qt::LeftButton);
  QTest::mouseClick(view->retryButton(), Qt::LeftButton);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  // A failure without an action offers no button; loading forgets the action.
  view->showFailure(u"A"_s, u"B"_s);
  EXPECT_FALSE(shown(*view).retry);
  EXPECT_EQ(view->retryButton(), nullptr);
  view->showFailure(u"A"_s, u"B"_s, [&] { ++first; });
  view->showLoading(u"Cargando clientes..."_s);
  EXPECT_EQ(view->retryButton(), nullptr);
  EXPECT_FALSE(shown(*view).retry);
  EXPECT_EQ(view->findChild<QLabel*>(u"LoadStateLoadingText"_s)->text(), u"Cargando clientes..."_s);

  view->showEmpty(MaterialIcons::description, u"No hay facturas"_s, u"Las facturas emitidas aparecerán aquí."_s);
  s = shown(*view);
  EXPECT_EQ(view->state(), LoadStateView::State::empty);
  EXPECT_FALSE(s.busy || s.retry);
  EXPECT_TRUE(s.title && s.message);
  EXPECT_EQ(first, 1);
}

// A server's text is shown as it came: markup in it is not drawn.
TEST(LoadStateViewTest, ShowsTheFailureTextAsPlainText) {
  LoadStateView view;
  view.showFailure(u"<b>Error</b>"_s, u"<img src=x>"_s, [] {});
  EXPECT_EQ(view.titleLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(view.messageLabel()->textFormat(), Qt::PlainText);
}

// A banner on a narrow window shows the whole of a long message: it grows
// a line rather than cutting one.
TEST(LoadStateViewTest, ABannerOnANarrowWindowShowsItsWholeMessage) {
  QWidget window;
  AppTheme::apply(&window, AppTheme::light());
  auto* column = new QVBoxLayout(&window);
  auto* banner = new LoadStateView(LoadStateView::Form::banner);
  column->addWidget(banner);
  column->addStretch(1);
  banner->showFailure(QString(),
                      u"El servidor tuvo un problema y no pudo atender la solicitud. Inténtalo de nuevo en unos minutos."_s,
                      [] {});
  window.resize(396, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  QLabel* message = banner->messageLabel();
  const int needed = message->heightForWidth(message->width());
  EXPECT_GE(needed, 3 * message->fontMetrics().lineSpacing());
  EXPECT_GE(message->height(), needed);
}

// The banner keeps to one strip and draws its text and icon in the refused
// role on the refused tint; the page's texts take the page's roles. Both
// read in either theme, down to a narrow window.
TEST(LoadStateViewTest, ReadsInBothThemes) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    const char* name = theme->dark ? "dark" : "light";
    QWidget window;
    AppTheme::apply(&window, *theme);
    window.resize(420, 520);
    auto* banner = new LoadStateView(LoadStateView::Form::banner, &window);
    banner->setGeometry(12, 12, 396, 60);
    auto* page = new LoadStateView(LoadStateView::Form::page, &window);
    page->setGeometry(0, 80, 420, 440);
    page->showFailure(u"No se pudieron cargar los documentos"_s,
                      u"El servidor tuvo un problema y no pudo atender la solicitud. "
                      u"Inténtalo de nuevo en unos minutos."_s,
                      [] {});
    int retried = 0;
    banner->showFailure(QString(), u"Error al actualizar: Servicio no disponible"_s, [&] { ++retried; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    EXPECT_FALSE(banner->titleLabel()->isVisible()) << name;
    EXPECT_FALSE(banner->busyBar()->isVisible()) << name;
    EXPECT_EQ(banner->messageLabel()->palette().color(QPalette::WindowText).rgb(),
              roleColor(ColorRole::refused, *theme).rgb())
        << name;
    const QImage image = window.grab().toImage();
    // The tint is translucent: it lies over the window's background.
    QImage tint(1, 1, QImage::Format_ARGB32);
    tint.fill(image.pixelColor(4, 4));
    QPainter(&tint).fillRect(0, 0, 1, 1, roleColor(ColorRole::refusedSoft, *theme));
    EXPECT_EQ(image.pixelColor(banner->geometry().left() + 6, banner->geometry().center().y()).rgb(),
              tint.pixelColor(0, 0).rgb())
        << name;
    QTest::mouseClick(banner->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retried, 1) << name;

    EXPECT_EQ(page->titleLabel()->palette().color(QPalette::WindowText).rgb(),
              roleColor(ColorRole::onSurface, *theme).rgb())
        << name;
    EXPECT_EQ(page->messageLabel()->palette().color(QPalette::WindowText).rgb(),
              roleColor(ColorRole::onSurfaceVariant, *theme).rgb())
        << name;
    // Every wrapped line of the message shows in the narrow window.
    const QLabel* message = page->messageLabel();
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << name;
    testing::saveShot(image, QStringLiteral("load_state_%1").arg(name));
  }
}

}  // namespace
}  // namespace tallora
