// How the shell's parts look and follow the pointer: the sidebar's version,
// its children menu, and hover highlights after a scroll or a closed menu.
#include "core/config/app_version.h"
#include "presentation/navigation/sidebar/app_sidebar.h"
#include "presentation/navigation/sidebar/sidebar_node_tile.h"
#include "presentation/navigation/sidebar/sidebar_tree.h"
#include "presentation/theme/app_style.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/app_menu.h"
#include "presentation/window/screen_blending.h"
#include "support/build_info.h"
#include "support/screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace tallora {
namespace {

class ShellLookTest : public ::testing::Test {
 protected:
  void build(bool expanded, int height, const AppThemeData& theme = AppTheme::light()) {
    sidebar = std::make_unique<AppSidebar>(expanded, "/dashboard", "OWNER", nullptr, [](const AppNavigationItem&) {},
                                           [] {});
    AppTheme::apply(sidebar.get(), theme);
    sidebar->resize(sidebar->width(), height);
    sidebar->move(40, 40);
    sidebar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
  }
  SidebarTreeNode* node(const QString& id) const { return sidebar->tree()->nodeById(id); }
  static QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
  // The pointer goes to `global` as a real pointer would (the platform sends the move).
  static void pointTo(const QPoint& global) {
    QCursor::setPos(global);
    QApplication::processEvents();
  }
  static SidebarNodeTile* tileAt(const QPoint& global) {
    for (QWidget* widget = QApplication::widgetAt(global); widget; widget = widget->parentWidget()) {
      if (auto* tile = qobject_cast<SidebarNodeTile*>(widget)) return tile;
    }
    return nullptr;
  }
  QList<SidebarNodeTile*> hoveredTiles() const {
    QList<SidebarNodeTile*> tiles;
    for (SidebarTreeNode* n : sidebar->tree()->allNodes()) {
      if (n->tile()->isHovered()) tiles << n->tile();
    }
    return tiles;
  }

  std::unique_ptr<AppSidebar> sidebar;
};

TEST_F(ShellLookTest, TheSidebarShowsTheBuildsVersion) {
  build(true, 760);
  const QString projectVersion = testing::projectVersionOfBuild();
  ASSERT_FALSE(projectVersion.isEmpty()) << "TALLORA_BUILD_DIR names no configured build";
  EXPECT_EQ(AppVersion::number(), projectVersion);
  EXPECT_EQ(sidebar->findChild<QLabel*>("SidebarSubtitle")->text(), "Version " + projectVersion);
}

// Rounded, with room around its rows. The test display blends no windows:
// the menu's window is its surface, cut to its rounded shape, never a
// see-through window whose corners would show black.
TEST_F(ShellLookTest, TheChildrenMenuIsARoundedSurfaceOfTheTheme) {
  ASSERT_FALSE(ScreenBlending::available());
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    build(false, 760, *theme);
    SidebarTreeNode* inventory = node("inventory");
    QTest::mouseClick(inventory->tile(), Qt::LeftButton);
    auto* menu = qobject_cast<AppMenu*>(inventory->childrenMenu());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_FALSE(menu->testAttribute(Qt::WA_TranslucentBackground));
    const QImage image = menu->grab().toImage();
    const int m = menu->shadowMargin();
    EXPECT_EQ(m, 0);
    EXPECT_FALSE(menu->mask().contains(QPoint(1, 1))) << "the corner is cut round";
    EXPECT_TRUE(menu->mask().contains(QPoint(AppMenu::radius, AppMenu::radius)));
    const QColor surface = image.pixelColor(m + AppMenu::radius, image.height() / 2);
    EXPECT_EQ(surface.rgb(), theme->scheme.surfaceContainerLowest.rgb());
    EXPECT_GE(menu->actionGeometry(menu->actions().first()).top(), m + 6) << "rows spaced from the edge";

    // The menu beside the collapsed sidebar, for a person to look at.
    QImage shot(sidebar->width() + menu->width() + 20, sidebar->height(), QImage::Format_ARGB32);
    shot.fill(theme->pageBackground);
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, sidebar->grab());
    painter.drawImage(menu->geometry().topLeft() - sidebar->geometry().topLeft(), image);
    painter.end();
    testing::saveShot(shot, QStringLiteral("sidebar_child_menu_%1").arg(theme->dark ? "dark" : "light"));
    menu->close();
    QApplication::processEvents();
  }
}

TEST_F(ShellLookTest, AClosedMenuLeavesTheHoverOnTheRowUnderThePointer) {
  build(false, 760);
  SidebarNodeTile* inventory = node("inventory")->tile();
  SidebarNodeTile* sales = node("sales")->tile();
  pointTo(centreOf(inventory));
  ASSERT_EQ(hoveredTiles(), QList{inventory});
  QTest::mouseClick(inventory, Qt::LeftButton);
  QMenu* menu = node("inventory")->childrenMenu();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

  pointTo(centreOf(sales));  // while the menu is open it takes the pointer
  menu->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sales->isHovered(); }, 2000));
  EXPECT_EQ(hoveredTiles(), QList{sales});
}

TEST_F(ShellLookTest, AfterAScrollTheHoverIsOnTheRowUnderThePointer) {
  build(true, 420);
  QTest::mouseClick(node("sales")->tile(), Qt::LeftButton);  // seven more rows: the tree scrolls
  QApplication::processEvents();
  QScrollBar* bar = sidebar->tree()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  const QPoint pointer = sidebar->tree()->viewport()->mapToGlobal(QPoint(100, 60));
  pointTo(pointer);
  SidebarNodeTile* before = tileAt(pointer);
  ASSERT_TRUE(before);
  ASSERT_TRUE(before->isHovered());

  QWidget* viewport = sidebar->tree()->viewport();
  QWheelEvent wheel(viewport->mapFromGlobal(pointer), pointer, QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  ASSERT_GT(bar->value(), 0);
  // The row that scrolled under the pointer (if the pointer is not between rows) takes the hover.
  SidebarNodeTile* after = tileAt(pointer);
  ASSERT_NE(after, before);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !before->isHovered(); }, 2000));
  if (after) {
    EXPECT_TRUE(after->isHovered());
  }
}

// The focus a key gave a widget is drawn as the theme's ring, not the platform's rectangle.
TEST(AppStyleTest, KeyboardFocusIsTheThemesRing) {
  QWidget window;
  AppTheme::apply(&window, AppTheme::light());
  ASSERT_TRUE(qobject_cast<AppStyle*>(QApplication::style()));
  QImage image(80, 32, QImage::Format_ARGB32);
  for (const bool fromKeyboard : {true, false}) {
    image.fill(Qt::white);
    QStyleOptionFocusRect option;
    option.rect = image.rect();
    option.state = QStyle::State_HasFocus | (fromKeyboard ? QStyle::State_KeyboardFocusChange : QStyle::State_None);
    QPainter painter(&image);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
    painter.end();
    const QColor left = image.pixelColor(1, image.height() / 2);
    if (fromKeyboard) {
      EXPECT_EQ(left.rgb(), AppStyle::focusRingColor().rgb()) << "the ring along the edge";
      EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "with rounded corners";
    } else {
      EXPECT_EQ(left, QColor(Qt::white)) << "no ring for a click's focus";
    }
  }
}

// A password field's bullets come from its own font: the platform's black
// circle is in no text font here, and drawing it loaded a fallback font.
TEST(AppStyleTest, PasswordBulletsAreInTheFieldsOwnFont) {
  QWidget window;
  AppTheme::apply(&window, AppTheme::light());
  auto* field = new QLineEdit(&window);
  field->setEchoMode(QLineEdit::Password);
  const QChar bullet(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field));
  EXPECT_EQ(bullet, QChar(0x2022));
  EXPECT_TRUE(QRawFont::fromFont(field->font()).supportsCharacter(bullet)) << field->font().family().toStdString();
}

}  // namespace
}  // namespace tallora
