#pragma once

#include "core/providers/provider_scope.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "support/await_task.h"
#include "support/running_app_fixture.h"
#include "support/screenshots.h"

#include <QLayout>
#include <QSize>

#include <gtest/gtest.h>

namespace tallora::testing {

// The running app signed in, in the theme the case is given, its window free
// to take any size; `open` reaches a route with its data shown.
class ThemedAppFitTest : public RunningAppTest, public ::testing::WithParamInterface<ThemeMode> {
 protected:
  void SetUp() override {
    RunningAppTest::SetUp();
    if (HasFatalFailure()) return;
    signIn();
    awaitTask(ProviderScope::of(app()).read(themeModeProvider)->setMode(GetParam()));
    ASSERT_EQ(app()->themeMode(), GetParam());
    // As the host's window, which a layout's least width does not hold back.
    window()->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    window()->setMinimumSize(0, 0);
  }

  QWidget* window() const { return started->window.get(); }
  bool dark() const { return GetParam() == ThemeMode::dark; }
  QString theme() const { return QString::fromLatin1(dark() ? "dark" : "light"); }

  // Reaches `route` in a window of `size` with its data shown.
  bool open(const QString& route, QSize size) {
    window()->resize(size);
    app()->router()->go(route);
    if (!waitFor([&] { return location() == route; })) {
      ADD_FAILURE() << "not reached: " << location().toStdString();
      return false;
    }
    settledPicture(window(), 300, 6000);
    return true;
  }
};

}  // namespace tallora::testing
