// Every main page of the signed-in app, in each theme, drawn as a user sees
// it: no text, button, field or icon may be drawn below WCAG AA's contrast
// with its own background (white text on a white card reads as nothing).
#include "support/running_app_fixture.h"

#include "core/providers/provider_scope.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "support/await_task.h"
#include "support/screenshots.h"
#include "support/text_contrast.h"

#include <QLayout>

namespace tallora::testing {
namespace {

// A theme, and the window's width: 0 keeps the desktop's, 420 is a phone's
// (the narrow layouts build their lists and sheets apart).
class ThemeContrastTest : public RunningAppTest, public ::testing::WithParamInterface<std::tuple<ThemeMode, int>> {};

TEST_P(ThemeContrastTest, EveryMainPageIsReadable) {
  signIn();
  const auto [mode, width] = GetParam();
  const auto themeMode = ProviderScope::of(app()).read(themeModeProvider);
  awaitTask(themeMode->setMode(mode));
  ASSERT_EQ(app()->themeMode(), mode);
  if (width > 0) {
    // As the host's window, which a layout's least width does not hold back.
    started->window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    started->window->setMinimumSize(0, 0);
    started->window->resize(width, started->window->height());
  }
  const QString theme = QString::fromLatin1(mode == ThemeMode::dark ? "dark" : "light") +
                        (width > 0 ? QStringLiteral("-%1").arg(width) : QString());
  for (const QString& route : mainRoutes()) {
    SCOPED_TRACE(route.toStdString());
    app()->router()->go(route);
    if (!waitFor([&] { return location() == route; })) {
      ADD_FAILURE() << "not reached: " << location().toStdString();
      continue;
    }
    // Pages load their data, then fade it in.
    const QImage picture = settledPicture(started->window.get(), 300, 6000);
    saveShot(picture, QStringLiteral("contrast-%1%2").arg(theme, QString(route).replace('/', '-')));
    for (const LowContrastText& low : lowContrastTexts(started->window.get())) {
      ADD_FAILURE() << low.widget.toStdString() << " \"" << low.text.toStdString() << "\": " << low.ratio << ":1, needs "
                    << low.needed << ":1";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ThemeContrastTest,
                         ::testing::Combine(::testing::Values(ThemeMode::light, ThemeMode::dark), ::testing::Values(0, 420)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == ThemeMode::dark ? "Dark" : "Light") +
                                  (std::get<1>(info.param) > 0 ? "Narrow" : "");
                         });

}  // namespace
}  // namespace tallora::testing
