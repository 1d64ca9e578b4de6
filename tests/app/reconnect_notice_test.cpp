// The reconnect notice in both themes: the notices' rounded dark pill with a
// spinner, never the platform's square progress box.
#include "app/reconnect_notice.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/progress_ring.h"
#include "support/screenshots.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

TEST(ReconnectNoticeLook, IsARoundedPillWithASpinnerInTheNoticeColoursOfEitherTheme) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    QWidget window;
    AppTheme::apply(&window, *theme);
    window.resize(900, 300);
    // The window owns the notice and deletes it at the end of each pass.
    auto* notice = new ReconnectNotice(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    notice->show();
    // Lets pending layout and move events run before the geometry is read.
    QApplication::processEvents();
    const char* name = theme->dark ? "dark" : "light";

    EXPECT_FALSE(notice->findChild<QProgressBar*>()) << name;
    ASSERT_TRUE(notice->spinner());
    EXPECT_TRUE(notice->spinner()->isVisible()) << name;
    EXPECT_EQ(notice->findChild<QLabel*>()->text(), "Reconectando con Tallora…");
    // rgb() leaves out the alpha, so only the colour itself is compared.
    EXPECT_EQ(notice->findChild<QLabel*>()->palette().color(QPalette::WindowText).rgb(), theme->toast.text.rgb()) << name;
    // Centred at the bottom.
    EXPECT_NEAR(notice->geometry().center().x(), window.width() / 2, 1) << name;
    // QRect::bottom() is top + height - 1, hence the + 1. In this window of height 300 the pill's
    // lower edge is at 276.
    EXPECT_EQ(notice->geometry().bottom() + 1, window.height() - 24) << name;

    const QImage image = window.grab().toImage();
    const QRect pill = notice->geometry();
    // Half the height plus 30 from the left is past the round end, and 4 below the top is inside
    // the pill, so this pixel shows its plain background.
    EXPECT_EQ(image.pixelColor(pill.left() + pill.height() / 2 + 30, pill.top() + 4).rgb(), theme->toast.background.rgb())
        << name;
    // One pixel in from the corner of the bounding rectangle lies outside the curve, so the window
    // shows there.
    EXPECT_NE(image.pixelColor(pill.left() + 1, pill.top() + 1).rgb(), theme->toast.background.rgb())
        << name << ": the ends are round";
    testing::saveShot(image.copy(pill.adjusted(-40, -30, 40, 20)), QStringLiteral("reconnect_notice_%1").arg(name));
  }
}

}  // namespace
}  // namespace tallora
