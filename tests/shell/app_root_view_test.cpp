/*
 * Checks the application window from the outside: where routing starts while no session has been
 * read, whether the chosen theme reaches the painted pixels, and where notices appear. The fixture
 * puts a local API address into the shared DotEnv settings before a test and clears it afterwards,
 * so tests do not inherit it from one another. The painting tests show real widgets, grab them
 * into an image, save that image and compare single pixels of it with the theme's colours.
 */
#include "app/app.h"
#include "app/router/app_router.h"
#include "core/providers/provider_container.h"
#include "platform/dotenv/dot_env.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "support/app_container.h"
#include "support/await_task.h"
#include "app/router/pages/app_private_not_found_content.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/app_toast_content.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/window/desktop_window_buttons.h"
#include "support/screenshots.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Returns the very image it saved, so a failed pixel check can be looked up in the picture.
QImage snapshot(QWidget* widget, const QString& name) {
  const QImage image = widget->grab().toImage();
  testing::saveShot(image, name);
  return image;
}

class AppRootView : public ::testing::Test {
 protected:
  void SetUp() override { DotEnv::loadFromString(QStringLiteral("API_BASE_URL=http://127.0.0.1:9\n")); }
  void TearDown() override { DotEnv::clear(); }
};

TEST_F(AppRootView, StartsOnTheSplashUntilTheSessionIsRead) {
  const auto container = testing::appContainer();
  App app(container.get());
  EXPECT_EQ(app.router()->currentLocation(), "/");
  // Navigation is held at the splash while the session is unread. The wanted page is kept in the
  // query, percent-encoded, so "/invoices" becomes "%2Finvoices".
  app.router()->go("/invoices");
  EXPECT_EQ(app.router()->currentLocation(), "/?redirect=%2Finvoices");
  EXPECT_EQ(AppRouter::of(app.router()->view()), app.router());
}

TEST_F(AppRootView, PaintsTheChosenThemeAndHostsNotices) {
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    const AppThemeData& theme = AppTheme::forMode(mode);
    // Declared before the App, so it is destroyed after it and outlives the widgets that use it.
    const auto container = testing::appContainer();
    App app(container.get());
    // The mode is set after the App was built, so the running window has to follow the change.
    testing::awaitTask(container->read(themeModeProvider)->setMode(mode));
    EXPECT_EQ(app.themeMode(), mode);
    app.resize(1280, 800);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    AppToast::show(app.router()->view(), QStringLiteral("Cambios guardados correctamente"));
    ASSERT_EQ(app.findChildren<AppToastContent*>().size(), 1);  // notices go to the root view
    // The point lies near the bottom of the 1280 by 800 window, inside the notice. It is polled
    // for up to two seconds, since the notice may need several frames to reach its place and full
    // colour.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.grab().toImage().pixelColor(900, 770) == theme.toast.background; }, 2000));

    const QImage image = snapshot(&app, QStringLiteral("tallora_app_%1").arg(themeModeName(mode)));
    // The corner is clear of page content and of the notice, so it shows the bare page background.
    EXPECT_EQ(image.pixelColor(5, 5), theme.pageBackground) << themeModeName(mode).toStdString();
  }
  // Objects given to deleteLater wait for an event loop; this delivers their deletion before the
  // test returns.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The shared parts side by side, themed, for a look at both themes.
TEST_F(AppRootView, SharedPartsInBothThemes) {
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    const AppThemeData& theme = AppTheme::forMode(mode);
    QWidget root;
    AppTheme::apply(&root, theme);
    root.resize(1000, 600);
    auto* column = new QVBoxLayout(&root);
    auto* bar = new QHBoxLayout;
    auto* search = new DesktopTableSearchField(QStringLiteral("Buscar productos"));
    search->setFixedWidth(300);
    search->setText(QStringLiteral("leche"));
    bar->addWidget(search);
    bar->addStretch(1);
    bar->addWidget(new DesktopWindowButtons);
    column->addLayout(bar);
    auto* content = new AppPrivateNotFoundContent(QStringLiteral("/invoices/abc"));
    column->addWidget(content, 1);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));

    const QImage image = snapshot(&root, QStringLiteral("tallora_parts_%1").arg(themeModeName(mode)));
    QPushButton* button = content->button();
    // Six pixels in from the left edge at half height falls on the button's fill and beside its
    // centred text. The point is mapped to the root because the image covers the whole root.
    const QPoint inside = button->mapTo(&root, QPoint(6, button->height() / 2));
    EXPECT_EQ(image.pixelColor(inside), AppTheme::accent()) << themeModeName(mode).toStdString();
  }
}

}  // namespace
}  // namespace tallora
