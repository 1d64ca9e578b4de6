/*
 * Checks the shared interface parts on real widgets: theme names and colours, icons, text looks,
 * toasts, dialogs, sheets, the search field, the scroll bar and the window's caption buttons. The
 * tests build a widget, act on it as a user or caller would, then read back palettes, geometry,
 * signals or pixels of a grabbed image. Theme tests apply a theme to an ancestor and expect the
 * parts below it to follow, in light and dark alike. What is laid out, focused or deleted late is
 * awaited or flushed, so the order of acting, waiting and reading matters.
 */
#include "platform/window_manager/window_manager.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_mode.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/theme/tonal_palette.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/app_toast_content.h"
#include "presentation/widgets/attached_scrollbar.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/role_gated.h"
#include "presentation/widgets/scroll_controller.h"
#include "presentation/window/caption_window_button.h"
#include "presentation/window/desktop_window_buttons.h"
#include "presentation/window/desktop_window_drag_area.h"

#include "support/await_task.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tallora {
namespace {

using testing::flushDeletes;

using testing::waitFor;

// Searches the whole tree under host, so a toast on its way out still counts until it is deleted.
QList<AppToastContent*> toastsIn(QWidget* host) { return host->findChildren<AppToastContent*>(); }

TEST(ThemeMode, ReadsOnlyTheExactNames) {
  EXPECT_EQ(themeModeFromName("light"), ThemeMode::light);
  EXPECT_EQ(themeModeFromName("dark"), ThemeMode::dark);
  EXPECT_EQ(themeModeFromName("system"), ThemeMode::system);
  // A name in the wrong case falls back to system, just as the empty string does.
  EXPECT_EQ(themeModeFromName("Dark"), ThemeMode::system);
  EXPECT_EQ(themeModeFromName(""), ThemeMode::system);
  EXPECT_EQ(themeModeName(ThemeMode::dark), "dark");
  EXPECT_EQ(kThemeModePreferenceKey, "theme_mode");
}

// Tone is perceived lightness (CIE L*), and the brand colour's hue stays put across tones.
TEST(TonalPalette, TonesHaveTheirLightnessAndTheSeedsHue) {
  const TonalPalette palette = TonalPalette::of(AppTheme::brandBlue);
  for (const int tone : {10, 20, 40, 50, 80, 90, 95}) {
    const QColor color = palette.tone(tone);
    // Undoes the sRGB transfer curve for one channel in 0..1: a short straight line near black, a
    // power curve above it.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double y = 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    // L* from relative luminance: y = 0.184 gives 116 * 0.569 - 16, about 50. The straight part
    // serves y up to 0.008856, about L* 8, below the darkest tone in the list.
    const double lightness = y > 0.008856 ? 116 * std::cbrt(y) - 16 : 903.3 * y;
    EXPECT_NEAR(lightness, tone, 1.0) << tone;
    // Builds a new palette from the tone and compares hues, which may drift by up to 6.
    EXPECT_NEAR(TonalPalette::of(color).hue(), palette.hue(), 6.0) << tone;
  }
  // Black and white carry no hue to compare, so the two ends are checked apart from the loop.
  EXPECT_EQ(palette.tone(0), QColor(Qt::black));
  EXPECT_EQ(palette.tone(100), QColor(Qt::white));
}

TEST(MaterialIcons, EveryGlyphInUseIsInTheFont) {
  // Without the family Qt would fall back to another font, and the checks below would say nothing
  // about the icons.
  ASSERT_FALSE(MaterialIcons::fontFamily().isEmpty());
  const QFontMetrics metrics(MaterialIcons::font(24));
  // Listed by hand: an icon is covered here only once it is added.
  for (const char16_t glyph :
       {MaterialIcons::close, MaterialIcons::cropSquare, MaterialIcons::dashboard, MaterialIcons::errorOutline,
        MaterialIcons::filterNone, MaterialIcons::home, MaterialIcons::infoOutline, MaterialIcons::inventory,
        MaterialIcons::minimize, MaterialIcons::newspaper, MaterialIcons::person, MaterialIcons::requestQuote,
        MaterialIcons::schedule, MaterialIcons::search}) {
    EXPECT_TRUE(metrics.inFont(QChar(glyph))) << std::hex << static_cast<int>(glyph);
  }
}

// Known to the font is not drawn: painted on its own and as a label's text in
// the icon font, an icon leaves ink.
TEST(MaterialIcons, AnIconIsDrawnBothWays) {
  // Counts the pixels darker than mid-grey; each comparison adds 0 or 1.
  const auto inked = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).lightness() < 128;
    }
    return count;
  };
  QImage painted(32, 32, QImage::Format_ARGB32);
  painted.fill(Qt::white);
  QPainter painter(&painted);
  MaterialIcons::paint(painter, QRectF(4, 4, 24, 24), MaterialIcons::dashboard, Qt::black);
  painter.end();
  EXPECT_GT(inked(painted), 40);

  QLabel label(MaterialIcons::glyph(MaterialIcons::dashboard));
  label.setFont(MaterialIcons::font(24));
  // Fixed colours keep the count independent of the application's palette.
  label.setStyleSheet(QStringLiteral("color: black; background: white;"));
  label.setFixedSize(32, 32);
  EXPECT_GT(inked(label.grab().toImage()), 40);
}

TEST(AppTheme, SharedValuesOfBothThemes) {
  EXPECT_EQ(AppTheme::light().pageBackground, QColor("#F5F6F8"));
  EXPECT_EQ(AppTheme::dark().pageBackground, QColor("#0D0F12"));
  EXPECT_EQ(AppTheme::light().divider, QColor("#E5E7EB"));
  // Lines between rows stay faint on the dark page.
  EXPECT_LT(AppTheme::dark().divider.lightness(), 64);
  EXPECT_EQ(AppTheme::dark().toast.background, QColor("#1D2127"));
  // Other tests compare a widget's theme with these by address, which holds only while each call
  // returns the same object.
  EXPECT_EQ(&AppTheme::light(), &AppTheme::light());
  EXPECT_GT(AppTheme::dark().scheme.onSurface.lightness(), AppTheme::dark().scheme.surface.lightness());
  EXPECT_LT(AppTheme::light().scheme.onSurface.lightness(), AppTheme::light().scheme.surface.lightness());
}

// A window switched while it runs fills with the theme it now shows, as the
// first theme it got did: its page background and the text drawn over it.
TEST(AppTheme, ASwitchAtRunTimeRepaintsTheWindowInTheNewTheme) {
  const struct {
    const AppThemeData* first;
    const AppThemeData* then;
  } cases[] = {{&AppTheme::light(), &AppTheme::dark()}, {&AppTheme::dark(), &AppTheme::light()}};
  for (const auto& test : cases) {
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Título"), &window);
    AppTheme::apply(&window, *test.first);
    window.resize(200, 100);
    // Shown in the first theme, so the second one has to replace looks already in use.
    window.show();
    AppTheme::apply(&window, *test.then);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.palette().color(QPalette::Window), test.then->pageBackground) << test.then->dark;
    // This point lies clear of the label, which has no layout and stays at the window's top-left.
    EXPECT_EQ(window.grab().toImage().pixelColor(150, 80), test.then->pageBackground) << test.then->dark;
    EXPECT_EQ(label->palette().color(QPalette::WindowText), test.then->scheme.onSurface) << test.then->dark;
    // The label was given no theme of its own; the answer comes from the window above it.
    EXPECT_EQ(&AppTheme::themeOf(label), test.then);
  }
}

// A text look keeps its size and weight, and its colour follows the theme the
// window shows without a sheet of the label's own, even over a card whose own
// sheet colours every label.
TEST(TextLook, SizeWeightAndAColourThatFollowsTheTheme) {
  QWidget window;
  auto* amount = textLabel(QStringLiteral("$12,50"), {.style = TextStyle::amount}, &window);
  auto* caption = textLabel(QStringLiteral("IVA"), {.style = TextStyle::caption, .weight = TextWeight::semibold,
                                                     .color = ColorRole::authorized},
                            &window);
  AppTheme::apply(&window, AppTheme::light());
  window.show();
  EXPECT_EQ(amount->font().pixelSize(), 20);
  EXPECT_EQ(amount->font().weight(), QFont::Bold);
  EXPECT_EQ(caption->font().pixelSize(), 12);
  EXPECT_EQ(caption->font().weight(), QFont::DemiBold);
  EXPECT_TRUE(caption->styleSheet().isEmpty());
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    AppTheme::apply(&window, *theme);
    QCoreApplication::processEvents();
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), roleColor(ColorRole::authorized, *theme)) << theme->dark;
    EXPECT_EQ(amount->palette().color(QPalette::WindowText), theme->scheme.onSurface) << theme->dark;
    // A role given later replaces the first.
    setTextColor(caption, ColorRole::error);
    // Read without processing events in between: the new role takes effect within the call.
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), roleColor(ColorRole::error, *theme)) << theme->dark;
    // Restores the role, or the dark round would begin with error where it expects authorized.
    setTextColor(caption, ColorRole::authorized);
  }
}

// A shown host of 1280 x 800, the size the positions in the tests are worked out from.
class ToastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(1280, 800);
    host.show();
  }
  void TearDown() override { flushDeletes(); }
  QWidget host;
};

TEST_F(ToastTest, ASecondToastDismissesTheFirstAndFollowsIt) {
  AppToast::show(&host, "Primero");
  ASSERT_EQ(toastsIn(&host).size(), 1);
  // A QPointer turns null when the toast is deleted, which is how the tests tell that it has gone.
  QPointer<AppToastContent> first = toastsIn(&host).first();

  AppToast::show(&host, "Segundo");
  EXPECT_TRUE(first->property("leaving").toBool());
  EXPECT_EQ(toastsIn(&host).size(), 1);  // the second waits for the first to leave

  // The second toast must be there as soon as the first is deleted, with no wait between them.
  ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
  ASSERT_EQ(toastsIn(&host).size(), 1);
  EXPECT_EQ(toastsIn(&host).first()->message(), "Segundo");
  EXPECT_TRUE(toastsIn(&host).first()->isVisible());
}

TEST_F(ToastTest, SitsBottomRightOnWideWindowsAndSpansNarrowOnes) {
  AppToast::show(&host, "Guardado");
  AppToastContent* toast = toastsIn(&host).first();
  // 820 + 442 = 1262, which leaves 18 to the right edge of 1280.
  EXPECT_EQ(toast->x(), 820);
  EXPECT_EQ(toast->width(), 442);
  // QRect::bottom() is the last row inside, hence the extra 1: 783 leaves 16 rows below the toast.
  EXPECT_EQ(toast->geometry().bottom(), 800 - 16 - 1);

  // No events are processed between the resize and the checks, so the open toast has to follow at
  // once. It spans 16 to 683 of 699, a margin of 16 on both sides.
  host.resize(699, 600);
  EXPECT_EQ(toast->x(), 16);
  EXPECT_EQ(toast->width(), 699 - 32);
}

TEST_F(ToastTest, TheCloseButtonSendsItAway) {
  AppToast::show(&host, "Hola");
  QPointer<AppToastContent> toast = toastsIn(&host).first();
  QTest::mouseClick(toast->findChild<QToolButton*>("AppToastClose"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return toast.isNull(); }));
}

// In the app the themed root sits inside the engine's plain window, which a
// dialog has for parent: the dialog must take its look from what it covers.
TEST(BarrierDialog, TakesTheThemeOfTheScreenItCoversNotOfItsParentWindow) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    QWidget window;
    auto* themed = new QWidget(&window);
    AppTheme::apply(themed, *theme);
    auto* host = new QWidget(themed);
    auto* dialog = new BarrierDialog(host, new QWidget, false);
    // The dialog hangs from the plain top window, not from host, so neither theme nor sheet can
    // come to it through its parents.
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(&AppTheme::themeOf(dialog->panel()), theme);
    EXPECT_EQ(dialog->styleSheet(), theme->styleSheet);
  }
}

// A message that appears inside the panel (a field's error) makes the panel
// taller, rather than squeezing the fields over each other.
TEST(BarrierDialog, ThePanelFollowsItsContentsHeight) {
  QWidget host;
  host.resize(800, 800);
  host.show();
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(new QLabel(QStringLiteral("Precio unitario")));
  auto* message = new QLabel(QStringLiteral("El total del comprobante superaría las 12 cifras enteras"));
  // A hidden widget takes no room in its layout, so the first height leaves the message out.
  message->hide();
  layout->addWidget(message);
  auto* dialog = new BarrierDialog(&host, panel, false);
  dialog->setPanelSize(400);
  dialog->show();
  // Lets the first layout settle; otherwise growth that belongs to opening could be taken for the
  // message's.
  ASSERT_TRUE(waitFor([&] { return panel->height() >= panel->sizeHint().height(); }));
  const int before = panel->height();
  message->show();
  // Growing is not enough: the panel must also reach the height its content now asks for.
  EXPECT_TRUE(waitFor([&] { return panel->height() > before && panel->height() >= panel->sizeHint().height(); }))
      << before << " " << panel->height();
  delete dialog;
}

// A part whose themed sheet was first resolved before its panel went into the
// dialog (the assistant's answer in its voice view) reads the dialog's theme
// when its sheet changes, not the colour its own first sheet gave it: the
// answer was drawn in the light theme's text colour on the dark panel.
TEST(BarrierDialog, ItsPartsReadItsThemeWhateverTheirOwnSheetsSay) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    QWidget window;
    auto* themed = new QWidget(&window);
    AppTheme::apply(themed, *theme);
    auto* host = new QWidget(themed);
    auto* panel = new QWidget;
    auto* text = new QLabel(panel);
    AppTheme::setThemedStyleSheet(text, QStringLiteral("QLabel { color: @onSurfaceVariant; }"));
    // Forces the first sheet to be resolved while the panel has no parent. Left out, the label
    // would get its first colour inside the dialog and the case would not arise.
    text->ensurePolished();
    auto* dialog = new BarrierDialog(host, panel, false);
    AppTheme::setThemedStyleSheet(text, QStringLiteral("QLabel { color: @onSurface; }"));
    text->ensurePolished();
    EXPECT_EQ(&AppTheme::themeOf(text), theme) << (theme->dark ? "dark" : "light");
    EXPECT_EQ(text->palette().color(QPalette::WindowText), roleColor(ColorRole::onSurface, *theme));
    delete dialog;
  }
}

// Drawn inside its window, the dialog stands in for a modal window of its
// own: it opens with the keys on its first field, Tab goes round its own
// fields, the window's shortcut stays quiet and a click beside the panel
// reaches nothing beneath; closed, the keys go back where they were.
TEST(BarrierDialog, HoldsTheKeysAndThePointerWhileOpen) {
  QWidget window;
  AppTheme::apply(&window, AppTheme::light());
  auto* layout = new QVBoxLayout(&window);
  auto* behind = new QLineEdit(&window);
  auto* button = new QPushButton(QStringLiteral("Detrás"), &window);
  layout->addWidget(behind);
  layout->addWidget(button);
  int shortcuts = 0;
  int clicks = 0;
  // Alt+Left at window level counts whether shortcuts get through: 0 while the dialog is open, 1
  // after it closes.
  QObject::connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), &window), &QShortcut::activated,
                   [&shortcuts] { ++shortcuts; });
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  window.resize(800, 600);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // This is the focus the dialog takes away and has to give back on closing.
  behind->setFocus();

  auto* panel = new QWidget;
  auto* fields = new QVBoxLayout(panel);
  auto* first = new QLineEdit(panel);
  auto* second = new QLineEdit(panel);
  fields->addWidget(first);
  fields->addWidget(second);
  auto* dialog = new BarrierDialog(&window, panel, false);
  dialog->setPanelSize(300);
  // Taken before opening, at the button's centre, which is in window coordinates because the
  // button is the window's direct child.
  const QColor bare = window.grab().toImage().pixelColor(button->geometry().center());
  dialog->open();
  EXPECT_FALSE(dialog->isWindow());
  // The barrier dims what it covers, drawn in the window.
  const QColor dimmed = window.grab().toImage().pixelColor(button->geometry().center());
  // More than 40 % darker: a lightness of 200 must fall below 120.
  EXPECT_LT(dimmed.lightness(), bare.lightness() * 0.6) << bare.name().toStdString() << " " << dimmed.name().toStdString();
  EXPECT_FALSE(behind->hasFocus());
  EXPECT_TRUE(waitFor([&] { return first->hasFocus(); }));
  // A part beneath that reaches for the keys leaves them where they were.
  behind->setFocus();
  EXPECT_TRUE(first->hasFocus());
  // With two fields in the panel, two Tabs come back to the first; behind, though in the same
  // window, is passed over.
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_TRUE(second->hasFocus());
  QTest::keyClick(second, Qt::Key_Tab);
  EXPECT_TRUE(first->hasFocus());
  QTest::keyClick(first, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(shortcuts, 0);
  // Sent to the native window, so Qt looks up the widget under the point. A click sent to button
  // itself would go past the barrier.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(dialog->isVisible());

  dialog->reject();
  EXPECT_TRUE(behind->hasFocus());
  // The same key now counts, which shows that the 0 above came from the open dialog and not from a
  // dead shortcut.
  QTest::keyClick(behind, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(shortcuts, 1);
  delete dialog;
}

TEST(RoleGated, OnlyACashierIsRefused) {
  QList<bool> built;
  RoleGated gate([&built](QWidget* parent, bool allowed) {
    built << allowed;
    return new QLabel(allowed ? "editar" : "solo lectura", parent);
  });
  gate.setSessionRole(QStringLiteral("CASHIER"));
  gate.setSessionRole(QStringLiteral("OWNER"));
  gate.setSessionRole(std::nullopt);
  // One build before a role is set, then one for each role. No session role counts as allowed, and
  // going from OWNER to none builds again although the answer is the same.
  EXPECT_EQ(built, (QList<bool>{true, false, true, true}));
  EXPECT_TRUE(gate.allowed());
}

// Pages name their field after themselves; it keeps the theme's look in both themes.
TEST(DesktopTableSearchField, APageNamedFieldTakesTheThemesFill) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    QWidget page;
    auto* field = new DesktopTableSearchField(QStringLiteral("Buscar en facturas"), &page);
    field->setObjectName(QStringLiteral("InvoiceSearchField"));
    field->setGeometry(10, 10, 300, 40);
    AppTheme::apply(&page, *theme);
    page.resize(320, 60);
    page.show();
    QCoreApplication::processEvents();
    const QImage image = field->grab().toImage();
    EXPECT_EQ(image.pixelColor(150, image.height() / 2), theme->scheme.surfaceContainerLow) << theme->dark;
  }
}

TEST(DesktopTableSearchField, TheClearButtonFollowsTheText) {
  DesktopTableSearchField field("Buscar productos");
  QSignalSpy changed(&field, &DesktopTableSearchField::changed);
  QSignalSpy cleared(&field, &DesktopTableSearchField::clearRequested);
  EXPECT_FALSE(field.clearAction()->isVisible());

  QTest::keyClicks(&field, "ab");
  EXPECT_TRUE(field.clearAction()->isVisible());
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.last().first().toString(), "ab");

  field.clearAction()->trigger();
  EXPECT_EQ(cleared.count(), 1);
  field.clear();  // the caller empties it
  EXPECT_FALSE(field.clearAction()->isVisible());
  // Still the two signals from typing: clearing from code is not reported as a change.
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(field.clearAction()->toolTip(), "Limpiar búsqueda");
}

TEST(AttachedScrollbar, TheControllerDrivesTheChildAndGoesWithTheView) {
  // On the heap because the test deletes it to see the controller go too.
  auto* view = new AttachedScrollbar(
      [](ScrollController* controller, QWidget* parent) {
        auto* list = new QListWidget(parent);
        for (int i = 0; i < 200; ++i) list->addItem(QString::number(i));
        controller->attach(list);
        return list;
      },
      true);
  view->resize(300, 200);
  view->show();
  QPointer<ScrollController> controller = view->controller();
  ASSERT_TRUE(controller->area());
  // The range is known only once the list has been laid out.
  ASSERT_TRUE(waitFor([&] { return view->scrollBar()->maximum() > 0; }));
  EXPECT_TRUE(view->scrollBar()->isVisible());
  view->scrollBar()->setValue(10);
  EXPECT_EQ(controller->area()->verticalScrollBar()->value(), 10);
  delete view;
  EXPECT_TRUE(controller.isNull());
}

TEST(AppBottomSheet, ResolvesWithTheClosingValueOrNothingWhenDismissed) {
  QWidget host;
  host.resize(800, 600);
  host.show();
  QPointer<QLabel> content;
  // The call runs far enough to build the content before it returns, so content is set without
  // waiting. The task ends when the sheet closes.
  auto task = AppBottomSheet::show(&host, [&content] { return content = new QLabel("Hoja"); });
  ASSERT_TRUE(content);
  // The sheet is found from a widget inside it, and 42 becomes the task's result.
  AppBottomSheet::close(content, 42);
  EXPECT_EQ(QCoro::waitFor(std::move(task)).toInt(), 42);

  auto dismissed = AppBottomSheet::show(&host, [] { return new QLabel("Hoja"); });
  QTest::mouseClick(host.findChild<QWidget*>("AppBottomSheetBarrier"), Qt::LeftButton, {}, QPoint(5, 5));
  // An invalid value means dismissed, as opposed to closed with a value.
  EXPECT_FALSE(QCoro::waitFor(std::move(dismissed)).isValid());

  // A sheet whose window goes away answers too; its caller never waits forever.
  auto host2 = std::make_unique<QWidget>();
  host2->show();
  auto orphaned = AppBottomSheet::show(host2.get(), [] { return new QLabel("Hoja"); });
  host2.reset();
  EXPECT_FALSE(testing::awaitTask(std::move(orphaned)).isValid());
  flushDeletes();
}

// A frameless window with its manager, as the bootstrap builds it.
class WindowChromeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(900, 600);
    manager = new WindowManager(&window, &window);
    auto* layout = new QVBoxLayout(&window);
    auto* title = new QLabel("Título");
    dragArea = new DesktopWindowDragArea(title);
    layout->addWidget(dragArea);
    buttons = new DesktopWindowButtons;  // finds the manager once shown
    layout->addWidget(buttons);
    // Shown last, with the buttons already in the layout, because they look for the manager on
    // being shown.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Finds a caption button by object name; a name that matches none gives null.
  CaptionWindowButton* button(const char* name) const { return buttons->findChild<CaptionWindowButton*>(name); }

  QWidget window;
  WindowManager* manager = nullptr;
  DesktopWindowDragArea* dragArea = nullptr;
  DesktopWindowButtons* buttons = nullptr;
};

TEST_F(WindowChromeTest, TheCaptionButtonsChangeTheWindowState) {
  CaptionWindowButton* maximize = button("CaptionMaximize");
  EXPECT_EQ(maximize->toolTip(), "Maximizar");

  QTest::mouseClick(maximize, Qt::LeftButton);
  EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_TRUE(buttons->isMaximized());
  EXPECT_EQ(maximize->toolTip(), "Restaurar");

  QTest::mouseClick(maximize, Qt::LeftButton);
  EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(maximize->toolTip(), "Maximizar");

  QTest::mouseClick(button("CaptionMinimize"), Qt::LeftButton);
  EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMinimized));
  // Undoes the minimising so that the close click acts on a normal window.
  window.showNormal();

  QTest::mouseClick(button("CaptionClose"), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowChromeTest, MaximisingByOtherMeansUpdatesTheMiddleButton) {
  QTest::mouseDClick(dragArea, Qt::LeftButton);
  EXPECT_TRUE(window.isMaximized());
  EXPECT_EQ(button("CaptionMaximize")->toolTip(), "Restaurar");
  // Restored past the buttons, so the tooltip has to follow the window's state and not clicks.
  window.showNormal();
  EXPECT_EQ(button("CaptionMaximize")->toolTip(), "Maximizar");
  // A double click on the title inside the area has to reach the area as well.
  QTest::mouseDClick(dragArea->findChild<QLabel*>(), Qt::LeftButton);
  EXPECT_TRUE(window.isMaximized());
}

TEST_F(WindowChromeTest, OnlyTheHoveredButtonLightsUp) {
  CaptionWindowButton* close = button("CaptionClose");
  // The offscreen platform moves no real pointer: the enter and leave events come straight.
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), close->mapToGlobal(QPointF(3, 3)));
  QApplication::sendEvent(close, &enter);
  ASSERT_TRUE(close->isHovered());
  QImage image = close->grab().toImage();
  // Near the left edge, to read the button's background and not its symbol.
  EXPECT_EQ(image.pixelColor(3, image.height() / 2), QColor(0xE8, 0x11, 0x23));
  EXPECT_FALSE(button("CaptionMinimize")->isHovered());

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(close, &leave);
  // A new grab, since the first image is a copy and keeps the lit colour.
  image = close->grab().toImage();
  EXPECT_NE(image.pixelColor(3, image.height() / 2), QColor(0xE8, 0x11, 0x23));
}

}  // namespace
}  // namespace tallora
