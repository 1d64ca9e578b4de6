// The point of sale's short transitions: each one ends exactly where the
// widget's state says, jumps there at once without interface animations, and
// never holds back a click or a key given while it runs.
#include "support/interface_motion.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/widgets/pos_checkout_tab.h"
#include "features/pos/presentation/widgets/pos_checkout_tabs.h"
#include "features/pos/presentation/widgets/pos_customer_card.h"
#include "features/pos/presentation/widgets/pos_customer_search.h"
#include "features/pos/presentation/widgets/pos_product_edit_sheet.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/pos/presentation/widgets/pos_product_result_tile.h"
#include "features/pos/presentation/widgets/pos_product_search.h"
#include "features/pos/presentation/widgets/pos_receipt_action.h"
#include "features/pos/presentation/widgets/pos_search_field_parts.h"
#include "pos/pos_page_fixture.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_cross_fade.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

using Motion = InterfaceMotion;

bool waitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 3000); }

// Lets the event loop run as long as a transition of `ms` takes, on the clock
// the transitions themselves run on.
void runFor(int ms) {
  QVariantAnimation probe;
  probe.setDuration(ms + 40);
  probe.setStartValue(0.0);
  probe.setEndValue(1.0);
  probe.start();
  ASSERT_TRUE(waitUntil([&] { return probe.state() == QAbstractAnimation::Stopped; }));
}

// A themed, active window holding `content` in a margin column.
std::unique_ptr<QWidget> windowWith(QWidget* content, const AppThemeData& theme = AppTheme::light(),
                                    QSize size = QSize(520, 260)) {
  auto window = std::make_unique<QWidget>();
  AppTheme::apply(window.get(), theme);
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(24, 24, 24, 24);
  column->addWidget(content);
  column->addStretch();
  window->resize(size);
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  return window;
}

void shoot(QWidget* widget, const QString& name) { saveShot(widget, QStringLiteral("pos-transitions-") + name); }

// A click where `widget` is on screen, given to whatever the window finds there.
void clickThroughWindow(QWidget* widget) {
  QWidget* window = widget->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

QString themeName(const AppThemeData& theme) { return theme.dark ? QStringLiteral("dark") : QStringLiteral("light"); }

// ---- checkout tabs ----

TEST(PosTransitions, TheCheckoutTabsCrossFadeAndAClickDuringTheFadeCountsAtOnce) {
  const Motion motion(true);
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    SCOPED_TRACE(themeName(*theme).toStdString());
    auto* summary = new QLabel(QStringLiteral("Subtotal $10.00\nIVA $1.50\nTotal $11.50"));
    auto* configuration = new QLabel(QStringLiteral("Forma de pago: Efectivo"));
    auto* tabs = new PosCheckoutTabs(summary, configuration);
    auto window = windowWith(tabs, *theme);

    QTest::mouseClick(tabs->tab(1), Qt::LeftButton, {}, tabs->tab(1)->rect().center());
    // The new face is the current one at once; only the old one's picture fades.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->currentView(), configuration);
    EXPECT_TRUE(tabs->isFading());
    EXPECT_LT(tabs->tab(1)->emphasis(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return tabs->tab(1)->emphasis() >= 0.4; }));
    shoot(window.get(), QStringLiteral("tabs-mid-") + themeName(*theme));

    ASSERT_TRUE(waitUntil([&] { return !tabs->isFading() && tabs->tab(1)->emphasis() == 1.0; }));
    EXPECT_EQ(tabs->tab(0)->emphasis(), 0.0);
    EXPECT_EQ(summary->isVisible(), false);
    EXPECT_TRUE(configuration->isVisible());
    EXPECT_FALSE(tabs->findChild<QLabel*>(QStringLiteral("ContentCrossFade")));
    shoot(window.get(), QStringLiteral("tabs-end-") + themeName(*theme));

    // Back and forth within one fade: the last choice wins, at once.
    QTest::mouseClick(tabs->tab(0), Qt::LeftButton, {}, tabs->tab(0)->rect().center());
    QTest::keyClick(tabs->tab(0), Qt::Key_Right);
    QTest::keyClick(tabs->tab(1), Qt::Key_Left);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->currentView(), summary);
    ASSERT_TRUE(waitUntil([&] { return !tabs->isFading() && tabs->tab(0)->emphasis() == 1.0; }));
    EXPECT_EQ(tabs->tab(1)->emphasis(), 0.0);
    EXPECT_EQ(tabs->findChildren<QLabel*>(QStringLiteral("ContentCrossFade")).size(), 0);
    EXPECT_FALSE(tabs->findChild<QStackedWidget*>()->graphicsEffect());

    // The hover tint comes in under the pointer and goes when it leaves.
    QTest::mouseMove(tabs->tab(1), tabs->tab(1)->rect().center());
    ASSERT_TRUE(waitUntil([&] { return tabs->tab(1)->hoverTint() == 1.0; }));
    QTest::mouseMove(window.get(), QPoint(2, window->height() - 2));
    ASSERT_TRUE(waitUntil([&] { return tabs->tab(1)->hoverTint() == 0.0; }));
  }
}

TEST(PosTransitions, WithoutAnimationsEveryPartTakesItsEndAtOnce) {
  const Motion motion(false);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* tabs = new PosCheckoutTabs(new QLabel(QStringLiteral("Totales")), new QLabel(QStringLiteral("Pago")));
  auto* customer = new PosCustomerSearch;
  auto* product = new PosProductSearch;
  auto* card = new PosCustomerCard;
  Customer ana;
  ana.name = QStringLiteral("Ana Pérez");
  ana.identification = QStringLiteral("1710034065");
  card->display(ana);
  for (QWidget* part : std::initializer_list<QWidget*>{tabs, customer, product, card}) column->addWidget(part);
  auto window = windowWith(content, AppTheme::light(), QSize(520, 520));

  tabs->setCurrentIndex(1);
  EXPECT_FALSE(tabs->isFading());
  EXPECT_EQ(tabs->tab(1)->emphasis(), 1.0);
  EXPECT_EQ(tabs->tab(0)->emphasis(), 0.0);

  for (const auto& [field, box, slot, clear] :
       {std::tuple{customer->field(), customer->boxLook(), customer->trailingSlot(), customer->clearButton()},
        std::tuple{product->field(), product->boxLook(), product->trailingSlot(), product->clearButton()}}) {
    field->setFocus();
    EXPECT_EQ(box->focusLook(), 1.0);
    QTest::keyClicks(field, QStringLiteral("17"));
    EXPECT_FALSE(slot->isSwitching());
    EXPECT_TRUE(clear->isVisible());
    EXPECT_FALSE(clear->graphicsEffect());
  }
  product->setBusy(true);
  EXPECT_FALSE(product->clearButton()->isVisible());
  EXPECT_FALSE(product->trailingSlot()->isSwitching());

  card->setSelected(false);
  EXPECT_EQ(card->markShown(), 0.0);

  auto* sheetItem = new PosProductEditSheet(PosItem{QStringLiteral("p1"), QStringLiteral("Arroz"), {}, {}, 2, 1.25});
  column->addWidget(sheetItem);
  QCoreApplication::processEvents();
  sheetItem->quantityField()->selectAll();
  QTest::keyClicks(sheetItem->quantityField(), QStringLiteral("4"));
  EXPECT_EQ(sheetItem->subtotalText(), "$5.00");
  EXPECT_FALSE(isCrossFading(sheetItem->findChild<QLabel*>(QStringLiteral("posSubtotalValue"))));
}

// ---- search fields ----

struct SearchCase {
  const char* name;
  std::function<QWidget*()> make;
  std::function<QLineEdit*(QWidget*)> field;
  std::function<QToolButton*(QWidget*)> clear;
  std::function<PosSearchTrailingSlot*(QWidget*)> slot;
  std::function<PosSearchBoxLook*(QWidget*)> look;
  std::function<void(QWidget*, bool)> setBusy;
  std::function<QWidget*(QWidget*)> shown;
};

template <typename Search>
SearchCase searchCase(const char* name) {
  return {name,
          [] { return new Search; },
          [](QWidget* w) { return static_cast<Search*>(w)->field(); },
          [](QWidget* w) { return static_cast<Search*>(w)->clearButton(); },
          [](QWidget* w) { return static_cast<Search*>(w)->trailingSlot(); },
          [](QWidget* w) { return static_cast<Search*>(w)->boxLook(); },
          [](QWidget* w, bool busy) { static_cast<Search*>(w)->setBusy(busy); },
          [](QWidget* w) { return static_cast<Search*>(w)->trailingShown(); }};
}

TEST(PosTransitions, TheSearchFieldsSwitchTheirSlotAndFocusLookWithoutLosingInput) {
  const Motion motion(true);
  for (const SearchCase& c : {searchCase<PosCustomerSearch>("customer"), searchCase<PosProductSearch>("product")}) {
    for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
      const QString shot = QString::fromLatin1(c.name) + u'-' + themeName(*theme);
      SCOPED_TRACE(shot.toStdString());
      QWidget* search = c.make();
      auto window = windowWith(search, *theme, QSize(520, 110));
      QLineEdit* field = c.field(search);
      PosSearchBoxLook* look = c.look(search);
      PosSearchTrailingSlot* slot = c.slot(search);
      QToolButton* clear = c.clear(search);
      // Empty, the slot already keeps the room of its largest choice.
      const int fieldWidth = field->width();
      const int slotWidth = slot->width();
      EXPECT_GE(slotWidth, clear->sizeHint().boundedTo(clear->maximumSize()).width());

      field->setFocus();
      ASSERT_TRUE(field->hasFocus());
      EXPECT_TRUE(look->isAnimating());
      QTest::keyClick(field, Qt::Key_1);
      // The clear button is the slot's at once, fading in; keys typed meanwhile land.
      EXPECT_EQ(c.shown(search), clear);
      EXPECT_TRUE(slot->isSwitching());
      QTest::keyClicks(field, QStringLiteral("710034065"));
      EXPECT_EQ(field->text(), "1710034065");
      ASSERT_TRUE(waitUntil([&] { return look->focusLook() >= 0.4; }));
      shoot(window.get(), QStringLiteral("search-mid-") + shot);
      ASSERT_TRUE(waitUntil([&] { return !slot->isSwitching() && look->focusLook() == 1.0; }));
      // The focus shadow lies under the box, around it, without an effect on the box.
      ASSERT_TRUE(look->shadow());
      EXPECT_TRUE(look->shadow()->isVisible());
      EXPECT_TRUE(look->shadow()->geometry().contains(search->geometry()));
      EXPECT_FALSE(search->graphicsEffect());
      const QPoint below = search->mapTo(window.get(), QPoint(search->width() / 2, search->height() + 3));
      const auto shadowShows = [&] {
        const QImage now = window->grab().toImage();
        return now.pixel(below) != now.pixel(2, 2);
      };
      EXPECT_TRUE(shadowShows());
      EXPECT_TRUE(clear->isVisible());
      EXPECT_FALSE(clear->graphicsEffect());
      EXPECT_FALSE(clear->testAttribute(Qt::WA_TransparentForMouseEvents));
      shoot(window.get(), QStringLiteral("search-end-") + shot);

      // Busy: the spinner comes in and the clear button, fading out, takes no click.
      c.setBusy(search, true);
      EXPECT_TRUE(slot->isSwitching());
      EXPECT_NE(c.shown(search), clear);
      clickThroughWindow(clear);
      EXPECT_EQ(field->text(), "1710034065");
      ASSERT_TRUE(waitUntil([&] { return !slot->isSwitching(); }));
      EXPECT_FALSE(clear->isVisible());
      EXPECT_EQ(field->width(), fieldWidth);

      // Back: a click on the clear button while it is still fading in clears at once.
      c.setBusy(search, false);
      ASSERT_TRUE(slot->isSwitching());
      EXPECT_EQ(c.shown(search), clear);
      clickThroughWindow(clear);
      EXPECT_EQ(field->text(), QString());
      ASSERT_TRUE(waitUntil([&] { return !slot->isSwitching() && c.shown(search) == nullptr; }));
      EXPECT_FALSE(clear->isVisible());
      // The text kept its room all along: the slot is as wide with nothing in it as with the spinner.
      EXPECT_EQ(field->width(), fieldWidth);
      EXPECT_EQ(slot->width(), slotWidth);

      // The focus look eases back out once the text loses the focus.
      ASSERT_TRUE(waitUntil([&] { return field->hasFocus() && !look->isAnimating(); }));
      field->clearFocus();
      ASSERT_TRUE(waitUntil([&] { return look->focusLook() == 0.0; }));
      EXPECT_FALSE(look->shadow()->isVisible());
      EXPECT_FALSE(shadowShows());

      // Taken away in the middle of a switch: nothing is left running on it.
      QTest::keyClick(field, Qt::Key_7);
      ASSERT_TRUE(slot->isSwitching());
      const QPointer<QWidget> shadow = look->shadow();
      delete search;
      EXPECT_FALSE(shadow);
      runFor(PosSearchTrailingSlot::kSwitchMs);
    }
  }
}

// The box is kept as a picture between paints: it must still follow the theme and the focus.
TEST(PosTransitions, TheSearchBoxShowsTheColoursOfItsThemeAndFocusAsTheyAreNow) {
  const Motion motion(false);
  auto* search = new PosProductSearch;
  auto window = windowWith(search, AppTheme::light(), QSize(520, 110));
  const auto colourAt = [&](QPoint at) { return window->grab().toImage().pixelColor(search->mapTo(window.get(), at)); };
  // Above the field, inside the box; and the middle of the bottom edge.
  const QPoint inside(search->width() / 2, 3);
  const QPoint edge(search->width() / 2, search->height() - 1);
  const auto expectLook = [&](const QColor& fill, const QColor& border) {
    EXPECT_EQ(colourAt(inside).rgb(), fill.rgb());
    EXPECT_EQ(colourAt(edge).rgb(), border.rgb());
  };

  search->field()->setFocus();
  ASSERT_TRUE(waitUntil([&] { return search->boxLook()->focusLook() == 1.0; }));
  expectLook(AppTheme::light().scheme.surfaceContainerLowest, AppTheme::accent());
  AppTheme::apply(window.get(), AppTheme::dark());
  expectLook(AppTheme::dark().scheme.surfaceContainerLowest, AppTheme::accent());
  ASSERT_TRUE(search->boxLook()->shadow());
  EXPECT_TRUE(search->boxLook()->shadow()->isVisible());
  search->field()->clearFocus();
  ASSERT_TRUE(waitUntil([&] { return !search->field()->hasFocus() && search->boxLook()->focusLook() == 0.0; }));
  // Without the focus look's easing the shadow goes in one step.
  EXPECT_FALSE(search->boxLook()->shadow()->isVisible());
  expectLook(AppTheme::dark().scheme.surfaceContainerHigh, AppTheme::dark().scheme.outlineVariant);
  AppTheme::apply(window.get(), AppTheme::light());
  expectLook(AppTheme::light().scheme.surfaceContainerLowest, AppTheme::light().scheme.outlineVariant);
}

// ---- customer card, receipt tile, line sheet ----

// The focused search box's shadow is a widget of its own under the box, blurred once per size: it
// must still be Qt's drop shadow of the box, wherever the box is moved and whatever its size, and
// leave with the box or with its colour.
TEST(PosTransitions, TheSearchBoxShadowIsQtsDropShadowAndFollowsTheBox) {
  struct Box : QWidget {
    void paintEvent(QPaintEvent*) override {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
      painter.fillPath(path, Qt::white);
      painter.setPen(QPen(Qt::white, 1));
      painter.drawPath(path);
    }
  };
  QColor colour = AppTheme::accent();
  colour.setAlphaF(0.16f);
  auto* qts = new QGraphicsDropShadowEffect;
  qts->setBlurRadius(18);
  qts->setOffset(0, 4);
  qts->setColor(colour);
  auto* oursBox = new Box;
  auto* qtsBox = new Box;
  qtsBox->setGraphicsEffect(qts);
  auto oursWindow = windowWith(oursBox, AppTheme::light(), QSize(520, 110));
  auto qtsWindow = windowWith(qtsBox, AppTheme::light(), QSize(520, 110));
  auto* ours = new PosSearchBoxShadow(oursBox, 13, 18, QPoint(0, 4));
  ours->setColor(colour);
  const auto grab = [](QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_ARGB32); };
  struct Case {
    QSize size;
    int margin;  // the box's distance from the window's edges
  };
  for (const Case& c :
       {Case{QSize(300, 46), 24}, Case{QSize(420, 46), 40}, Case{QSize(420, 30), 30}, Case{QSize(420, 46), 8}}) {
    SCOPED_TRACE(c.size.width() * 10000 + c.size.height() * 100 + c.margin);
    for (QWidget* box : {static_cast<QWidget*>(oursBox), static_cast<QWidget*>(qtsBox)}) {
      box->setFixedSize(c.size);
      box->parentWidget()->layout()->setContentsMargins(c.margin, c.margin, c.margin, c.margin);
      box->parentWidget()->layout()->activate();
    }
    ASSERT_EQ(oursBox->geometry(), qtsBox->geometry());
    const QImage a = grab(oursWindow.get());
    const QImage b = grab(qtsWindow.get());
    ASSERT_EQ(a.size(), b.size());
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y);
        const QRgb q = b.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
      }
    }
    // Rounding only: the colour's alpha is an opacity here, a fill there.
    EXPECT_LE(worst, 2);
    // Not vacuous: the shadow shows under the box's bottom edge.
    const QPoint below = oursBox->mapTo(oursWindow.get(), QPoint(c.size.width() / 2, c.size.height() + 3));
    EXPECT_NE(a.pixel(below), a.pixel(2, 2));
  }

  // Gone with the box, back with it; gone once its colour is.
  const QPoint below = oursBox->mapTo(oursWindow.get(), QPoint(oursBox->width() / 2, oursBox->height() + 3));
  const auto shadowShows = [&] {
    const QImage now = grab(oursWindow.get());
    return now.pixel(below) != now.pixel(2, 2);
  };
  oursBox->hide();
  EXPECT_FALSE(shadowShows());
  oursBox->show();
  EXPECT_TRUE(shadowShows());
  ours->setColor(Qt::transparent);
  EXPECT_FALSE(shadowShows());
  EXPECT_FALSE(ours->isVisible());
}

TEST(PosTransitions, TheCardsMarkTheReceiptTileAndTheSubtotalSettleOnTheirLastState) {
  const Motion motion(true);
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    const QString name = themeName(*theme);
    SCOPED_TRACE(name.toStdString());
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* card = new PosCustomerCard;
    Customer ana;
    ana.name = QStringLiteral("Ana Pérez");
    ana.identification = QStringLiteral("1710034065");
    ana.email = QStringLiteral("ana@example.com");
    card->display(ana);
    auto* tile = new PosReceiptAction(0xe8ad, QStringLiteral("Imprimir"));
    tile->setFixedWidth(150);
    auto* sheet = new PosProductEditSheet(PosItem{QStringLiteral("p1"), QStringLiteral("Arroz"), {}, {}, 2, 1.25});
    column->addWidget(card);
    column->addWidget(tile);
    column->addWidget(sheet);
    auto window = windowWith(content, *theme, QSize(520, 720));
    EXPECT_EQ(card->markShown(), 1.0);

    // The mark goes and comes back; the last call decides.
    card->setSelected(false);
    ASSERT_TRUE(waitUntil([&] { return card->markShown() < 1.0; }));
    card->setSelected(true);
    ASSERT_TRUE(waitUntil([&] { return card->markShown() == 1.0; }));
    card->setSelected(false);
    ASSERT_TRUE(waitUntil([&] { return card->markShown() == 0.0; }));
    card->setSelected(true);

    // Hovered, pressed, let go outside: back to rest with no tap.
    QTest::mouseMove(tile, tile->rect().center());
    ASSERT_TRUE(waitUntil([&] { return tile->isHovered() && tile->scale() == 1.015; }));
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(waitUntil([&] { return tile->scale() == 0.97; }));
    QTest::mouseMove(tile, QPoint(tile->width() + 30, 10));
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(tile->width() + 30, 10));
    ASSERT_TRUE(waitUntil([&] { return tile->scale() == 1.0; }));
    EXPECT_FALSE(tile->isHovered());

    // The subtotal's text is the new one at once; the old figure fades out over it.
    auto* value = sheet->findChild<QLabel*>(QStringLiteral("posSubtotalValue"));
    sheet->quantityField()->setFocus();
    sheet->quantityField()->selectAll();
    QTest::keyClicks(sheet->quantityField(), QStringLiteral("3"));
    EXPECT_EQ(sheet->subtotalText(), "$3.75");
    EXPECT_TRUE(isCrossFading(value));
    // A second change within the fade: the latest figure, one fade.
    QTest::keyClicks(sheet->quantityField(), QStringLiteral("2"));
    EXPECT_EQ(sheet->subtotalText(), "$40.00");
    int fading = 0;
    for (QLabel* picture : value->parentWidget()->findChildren<QLabel*>(QStringLiteral("ContentCrossFade"))) {
      fading += picture->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(fading, 1);
    ASSERT_TRUE(waitUntil([&] {
      auto* fadeIn = qobject_cast<QGraphicsOpacityEffect*>(value->graphicsEffect());
      return !fadeIn || fadeIn->opacity() >= 0.3;
    }));
    shoot(window.get(), QStringLiteral("parts-mid-") + name);
    ASSERT_TRUE(waitUntil([&] { return !isCrossFading(value) && !value->graphicsEffect(); }));
    EXPECT_EQ(value->text(), "$40.00");
    shoot(window.get(), QStringLiteral("parts-end-") + name);

    // A cleared quantity leaves no subtotal, not the last one; a new one brings it back.
    sheet->quantityField()->selectAll();
    QTest::keyClick(sheet->quantityField(), Qt::Key_Backspace);
    EXPECT_EQ(sheet->subtotalText(), "—");
    QTest::keyClicks(sheet->quantityField(), QStringLiteral("2"));
    EXPECT_EQ(sheet->subtotalText(), "$2.50");

    // The sheet closed in the middle of a fade.
    QTest::keyClicks(sheet->quantityField(), QStringLiteral("5"));
    ASSERT_TRUE(isCrossFading(value));
    delete sheet;
    runFor(180);
  }
}

// ---- product picker rows ----

class PosPickerRowsTransitionTest : public PosPageFixture {};

TEST_F(PosPickerRowsTransitionTest, RowsDimWhileAProductIsAddedIgnoreClicksAndComeBack) {
  const Motion motion(true);
  PosProductPicker* picker = page->desktopView()->detailsPanel()->picker();
  picker->field()->setFocus();
  QTest::keyClicks(picker->field(), QStringLiteral("de "));
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return picker->results()->count() > 2 && !picker->search()->isBusy(); }));
  EXPECT_EQ(picker->rowsOpacity(), 1.0);

  // The first row's product is read slowly.
  const QString read = QStringLiteral("GET /products/data/") + picker->tile(0)->product().id;
  catalogue->holdReplies(read);
  QTest::mouseClick(picker->tile(0), Qt::LeftButton, {}, picker->tile(0)->rect().center());
  ASSERT_TRUE(picker->isAdding());
  ASSERT_TRUE(waitUntil([&] { return picker->rowsOpacity() < 1.0; }));
  QTest::qWait(0);
  shoot(root.get(), QStringLiteral("picker-adding-mid"));
  ASSERT_TRUE(waitUntil([&] { return picker->rowsOpacity() == PosProductPicker::kAddingOpacity; }));
  shoot(root.get(), QStringLiteral("picker-adding-end"));
  // A second row clicked meanwhile is not taken.
  QTest::mouseClick(picker->tile(1), Qt::LeftButton, {}, picker->tile(1)->rect().center());
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));

  catalogue->stopHolding(read);
  catalogue->releaseHeldReplies();
  ASSERT_TRUE(waitFor([&] { return !picker->isAdding() && draft().items.size() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return picker->rowsOpacity() == 1.0; }));
  EXPECT_TRUE(picker->results()->isEnabled());
}

}  // namespace
}  // namespace tallora::testing
