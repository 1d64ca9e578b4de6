#include "core/providers/provider_scope.h"
#include "features/pos/application/pos_number_input.h"
#include "features/pos/presentation/pages/pos_page.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_product_edit_sheet.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/pos/presentation/widgets/pos_product_result_tile.h"
#include "features/pos/presentation/widgets/pos_product_search.h"
#include "features/pos/presentation/widgets/pos_quantity_editor.h"
#include "features/product/presentation/providers/product_providers.h"
#include "pos/pos_page_fixture.h"
#include "support/event_watch.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// The point of sale's page in a themed window over the sandbox company, the
// cart column's search and lines driven from the keyboard.
class PosProductSearchTest : public PosPageFixture {
 public:
  PosInvoiceDetailsPanel* cart() const { return page->desktopView()->detailsPanel(); }
  PosProductPicker* picker() const { return cart()->picker(); }
  QLineEdit* field() const { return picker()->field(); }

  // Types as a barcode scanner does: the code, then Enter.
  void scan(const QString& code) {
    QTest::keyClicks(field(), code);
    QTest::keyClick(field(), Qt::Key_Return);
  }

  // Types `codes` as a barcode scanner does, each followed by Enter: one key
  // every 5 ms, posted to the window's focused widget through the event loop,
  // so replies and timers run between the keys as they would in use.
  void scanAtScannerSpeed(const QStringList& codes) {
    QList<std::pair<int, QString>> keys;
    for (const QString& code : codes) {
      for (const QChar c : code) {
        keys.append({c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c)});
      }
      keys.append({Qt::Key_Return, QStringLiteral("\r")});
    }
    QTimer scanner;
    scanner.setTimerType(Qt::PreciseTimer);
    qsizetype next = 0;
    QObject::connect(&scanner, &QTimer::timeout, [&] {
      QWidget* target = QApplication::focusWidget();
      if (!target || next >= keys.size()) return;
      const auto& [key, text] = keys.at(next++);
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    });
    scanner.start(5);
    ASSERT_TRUE(waitFor([&] { return next >= keys.size(); }));
  }

  // Types a text by hand and lets the search pause pass.
  void typeSearch(const QString& text) {
    field()->setFocus();
    QTest::keyClicks(field(), text);
    clock.advance(350ms);
  }

  using PosPageFixture::shareTheRiceCode;

  // The server answers the next read of a product, or the next page of the
  // list, with a refusal.
  void refuseProductRead(int number, const QString& message) {
    catalogue->replyOnce(QStringLiteral("GET /products/data/") + productId(number),
                         catalogue->refusal(404, QStringLiteral("NOT_FOUND"), message));
  }
  void refuseListRead() {
    catalogue->replyOnce(QStringLiteral("GET /products/establishment/") + kMain,
                         catalogue->refusal(500, QStringLiteral("INTERNAL"), QStringLiteral("Servicio caído")));
  }

 protected:
  // The cart column with results, with nothing found, and with a line's sheet
  // open, saved to be looked at.
  void shootCartColumn(const QString& theme) {
    flow()->addProduct(product(1), 2);
    flow()->addProduct(product(20));
    typeSearch(QStringLiteral("de "));
    ASSERT_TRUE(waitFor([&] { return picker()->captionText() == "RESULTADOS 11" && !picker()->search()->isBusy(); }))
        << picker()->captionText().toStdString();
    QTest::keyClick(field(), Qt::Key_Down);
    shoot(QStringLiteral("cart-results-") + theme);
    QTest::keyClick(field(), Qt::Key_Escape);
    scan(QStringLiteral("nada-por-aqui"));
    ASSERT_TRUE(waitFor([&] { return picker()->stateText().startsWith("Sin resultados"); }));
    shoot(QStringLiteral("cart-empty-") + theme);
    QTest::keyClick(field(), Qt::Key_Escape);
    cart()->rows()[0]->editButton()->click();
    ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->isVisible(); }));
    shoot(QStringLiteral("cart-sheet-") + theme);
    sheet()->closeButton()->click();
    ASSERT_TRUE(waitFor([&] { return !sheet(); }));
    EXPECT_EQ(draft().items.size(), 2);
  }

  PosProductEditSheet* sheet() const { return root->findChild<PosProductEditSheet*>(); }

  // The window with the dialogs over it, as the cashier sees it.
  void shoot(const QString& name) {
    QCoreApplication::processEvents();
    QImage image = root->grab().toImage();
    if (auto* dialog = root->findChild<BarrierDialog*>(); dialog && dialog->isVisible()) {
      QPainter painter(&image);
      painter.drawImage(dialog->mapTo(root.get(), QPoint(0, 0)), dialog->grab().toImage());
    }
    saveShot(image, QStringLiteral("prod-") + name);
  }
};

// ---- what a search or a code says ----

enum class Input { scan, typed };

struct OutcomeCase {
  const char* name;
  std::function<void(PosProductSearchTest&)> arrange;
  Input input;
  QString text;
  QStringList linesAfter;  // names of the sale's lines
  QString caption;
  QString state;
  QString error;  // "<list>" for the list's own error
};

class PosProductSearchOutcomeTest : public PosProductSearchTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(PosProductSearchOutcomeTest, SaysWhatTheSearchFoundOrWhyNothingWasAdded) {
  const OutcomeCase& c = GetParam();
  if (c.arrange) c.arrange(*this);
  if (c.input == Input::scan) {
    scan(c.text);
  } else {
    typeSearch(c.text);
  }
  // Settled: nothing is looked up or added any more.
  ASSERT_TRUE(waitFor([&] {
    return !picker()->isAdding() && !picker()->search()->isBusy() &&
           (draft().items.size() == c.linesAfter.size()) &&
           (!c.error.isEmpty() ? !picker()->errorMessage().isEmpty() : true) &&
           (!c.state.isEmpty() ? picker()->stateText() == c.state : true) &&
           (!c.caption.isEmpty() ? picker()->captionText() == c.caption : true);
  })) << c.name << " caption " << picker()->captionText().toStdString() << " state "
      << picker()->stateText().toStdString() << " error " << picker()->errorMessage().toStdString();
  QStringList names;
  for (const PosItem& item : draft().items) names << item.name;
  EXPECT_EQ(names, c.linesAfter);
  EXPECT_EQ(picker()->captionText(), c.caption);
  EXPECT_EQ(picker()->stateText(), c.state);
  const QString error = c.error == QLatin1String("<list>")
                            ? container->read(productsProvider)->state().error.value_or(QStringLiteral("(none)"))
                            : c.error;
  EXPECT_EQ(picker()->errorMessage(), error);
  // Whatever the outcome, the next scan lands in the search.
  EXPECT_TRUE(field()->hasFocus());
  shoot(QStringLiteral("outcome-") + QString::fromLatin1(c.name).replace(u' ', u'-'));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PosProductSearchOutcomeTest,
    ::testing::Values(
        OutcomeCase{"a main code adds its product", nullptr, Input::scan, QStringLiteral(" p0001 "),
                    {QStringLiteral("Arroz Flor 2 kg")}, QString(), QString(), QString()},
        OutcomeCase{"a barcode (auxiliary code) adds its product", nullptr, Input::scan, QStringLiteral("78600000005"),
                    {QStringLiteral("Cola 1,5 L")}, QString(), QString(), QString()},
        OutcomeCase{"a typed name lists what it found", nullptr, Input::typed, QStringLiteral("Arroz"), {},
                    QStringLiteral("RESULTADOS 1"), QString(), QString()},
        OutcomeCase{"a code nobody carries finds nothing", nullptr, Input::scan, QStringLiteral("leche-xyz"), {},
                    QString(), QStringLiteral("Sin resultados\nNo encontramos \"leche-xyz\""), QString()},
        OutcomeCase{"a code two products carry is not guessed",
                    [](PosProductSearchTest& t) { t.shareTheRiceCode(); }, Input::scan, QStringLiteral("P0001"), {},
                    QStringLiteral("RESULTADOS 2"), QString(),
                    QStringLiteral("Existe más de un producto asociado al código \"P0001\". Selecciona el producto "
                                   "manualmente.")},
        OutcomeCase{"the server refuses the product",
                    [](PosProductSearchTest& t) { t.refuseProductRead(5, QStringLiteral("El producto ya no existe.")); },
                    Input::scan, QStringLiteral("P0005"), {}, QStringLiteral("RESULTADOS 1"), QString(),
                    QStringLiteral("El producto ya no existe.")},
        OutcomeCase{"the server refuses the search",
                    [](PosProductSearchTest& t) { t.refuseListRead(); },
                    Input::typed, QStringLiteral("Arroz"), {}, QString(), QString(), QStringLiteral("<list>")}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return "case" + std::to_string(info.index); });

// ---- the result rows ----

TEST(PosProductResultTileTest, ShowsKindCodeUnitCategoryAndPrice) {
  struct Case {
    ProductSummary product;
    QString title, primary, secondary, price;
    PosProductResultTile::Kind kind;
  };
  const auto summary = [](QString name, QString main, QString aux, QString unit, QString category, bool service,
                          bool inventory, double price) {
    ProductSummary p;
    p.id = QStringLiteral("x");
    p.name = name;
    p.codeMain = main;
    p.codeAuxiliar = aux;
    p.unit = unit;
    p.categoryName = category;
    p.service = service;
    p.inventory = inventory;
    p.basePrice = price;
    p.finalPrice = price * 1.15;
    return p;
  };
  const QList<Case> cases{
      {summary(" Arroz ", "P1", "786", "UNIDAD", "Granos", false, true, 3.456), "Arroz", "P1 · UNIDAD",
       "Inventario · Granos", "$3.46\nsin impuestos", PosProductResultTile::Kind::inventory},
      {summary("  ", "", " 786 ", "", "", true, true, 10), "Producto", "786", "Servicio",
       "$10.00\nsin impuestos", PosProductResultTile::Kind::service},
      {summary("Bolsa", "", "", "", "", false, false, 0.5), "Bolsa", "", "", "$0.50\nsin impuestos", PosProductResultTile::Kind::product},
      {summary("Bolsa", "", "", "", "Varios", false, false, 0), "Bolsa", "", "Producto · Varios", "$0.00\nsin impuestos",
       PosProductResultTile::Kind::product},
  };
  for (const Case& c : cases) {
    PosProductResultTile tile(c.product);
    EXPECT_EQ(tile.title(), c.title);
    EXPECT_EQ(tile.primaryDetail(), c.primary) << c.title.toStdString();
    EXPECT_EQ(tile.secondaryDetail(), c.secondary) << c.title.toStdString();
    EXPECT_EQ(tile.price(), c.price);
    EXPECT_EQ(PosProductResultTile::kindOf(c.product), c.kind);
  }
}

// A scanned code is looked up without the results flashing open and shut: the
// panel opens only for a code that adds nothing.
TEST_F(PosProductSearchTest, ResultsOpenOnlyForACodeThatAddsNothing) {
  auto* panel = picker()->findChild<QWidget*>(QStringLiteral("posResultsPanel"));
  ASSERT_TRUE(panel);
  int shows = 0;
  EventWatch watch(panel, QEvent::Show, [&] { ++shows; });
  scan(QStringLiteral("P0001"));
  ASSERT_TRUE(waitFor([&] { return draft().items.size() == 1 && !picker()->isAdding() && !picker()->search()->isBusy(); }));
  EXPECT_EQ(shows, 0);
  scan(QStringLiteral("leche-xyz"));
  ASSERT_TRUE(waitFor([&] { return picker()->stateText().startsWith(QStringLiteral("Sin resultados")); }));
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(panel->isVisible());
}

// A code that adds nothing leaves the field like any other and is named, so
// the next scan is read alone.
TEST_F(PosProductSearchTest, AnUnknownCodeIsNamedAndTheNextScanIsReadAlone) {
  field()->setFocus();
  scan(QStringLiteral("78600000003"));
  ASSERT_TRUE(waitFor([&] { return picker()->stateText().startsWith(QStringLiteral("Sin resultados")); }));
  EXPECT_EQ(picker()->stateText(), QStringLiteral("Sin resultados\nNo encontramos \"78600000003\""));
  EXPECT_TRUE(field()->text().isEmpty());
  // A code that only finds rows by other words is named above them.
  scan(QStringLiteral("Arroz"));
  ASSERT_TRUE(waitFor([&] { return !picker()->errorMessage().isEmpty() && !picker()->search()->isBusy(); }));
  EXPECT_EQ(picker()->errorMessage(), QStringLiteral("No se encontró ningún producto con el código \"Arroz\"."));
  EXPECT_EQ(picker()->captionText(), QStringLiteral("RESULTADOS 1"));
  EXPECT_TRUE(field()->text().isEmpty());
  // Its row is marked for a second Enter; the next scan's keys drop the mark.
  EXPECT_EQ(picker()->highlightedRow(), 0);
  scan(QStringLiteral("P0005"));
  ASSERT_TRUE(waitFor([&] { return draft().items.size() == 1 && !picker()->isAdding() && !picker()->search()->isBusy(); }))
      << field()->text().toStdString();
  EXPECT_EQ(draft().items[0].productId, productId(5));
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_TRUE(picker()->errorMessage().isEmpty());
}

// ---- the keyboard ----

// A cashier types a name and Enter as if it were a code: nothing is added on a
// guess, the first result is marked and said so, and Enter again adds it.
TEST_F(PosProductSearchTest, ANameAndEnterMarksTheFirstResultAndEnterAgainAddsIt) {
  field()->setFocus();
  scan(QStringLiteral("Arroz"));
  ASSERT_TRUE(waitFor([&] { return picker()->highlightedRow() == 0 && !picker()->search()->isBusy(); }));
  EXPECT_TRUE(draft().items.isEmpty());
  auto* footer = picker()->findChild<QLabel*>(QStringLiteral("posResultsFooter"));
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->text(), QStringLiteral("Pulsa Enter para agregar el producto marcado"));
  const QString wanted = picker()->tile(0)->product().id;
  QTest::keyClick(field(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return draft().items.size() == 1 && !picker()->isAdding(); }));
  EXPECT_EQ(draft().items[0].productId, wanted);
  EXPECT_TRUE(picker()->errorMessage().isEmpty());
  EXPECT_TRUE(picker()->captionText().isEmpty());
}

// A scanner's codes at 5 ms a key, Enter after each, three in a row: each is
// taken at Enter (the field empties for the next) and added in order.
TEST_F(PosProductSearchTest, CodesAtScannerSpeedAreAllAddedInOrder) {
  field()->setFocus();
  ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field(); }));
  scanAtScannerSpeed({QStringLiteral("P0001"), QStringLiteral("P0003"), QStringLiteral("P0005")});
  ASSERT_TRUE(waitFor([&] {
    return draft().items.size() == 3 && !picker()->isAdding() && !picker()->search()->isBusy();
  })) << "field: " << field()->text().toStdString() << " lines " << draft().items.size();
  QStringList ids;
  for (const PosItem& item : draft().items) ids << item.productId;
  EXPECT_EQ(ids, (QStringList{productId(1), productId(3), productId(5)}));
  EXPECT_TRUE(field()->text().isEmpty());
  // Emptied without undo steps: kept, they would pile up with every code of the day.
  EXPECT_FALSE(field()->isUndoAvailable());
  EXPECT_TRUE(picker()->errorMessage().isEmpty());
  EXPECT_TRUE(field()->hasFocus());
}

TEST_F(PosProductSearchTest, ArrowsAndEnterAddTheMarkedResultAndEscapeClears) {
  typeSearch(QStringLiteral("de "));
  ASSERT_TRUE(waitFor([&] { return picker()->results()->count() >= 3 && !picker()->search()->isBusy(); }));
  QTest::keyClick(field(), Qt::Key_Down);
  QTest::keyClick(field(), Qt::Key_Down);
  QTest::keyClick(field(), Qt::Key_Down);
  QTest::keyClick(field(), Qt::Key_Up);
  ASSERT_EQ(picker()->highlightedRow(), 1);
  EXPECT_EQ(picker()->results()->currentRow(), 1);
  const QString wanted = picker()->tile(1)->product().id;
  shoot(QStringLiteral("results-light"));
  QTest::keyClick(field(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return draft().items.size() == 1; }));
  EXPECT_EQ(draft().items[0].productId, wanted);
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_TRUE(field()->hasFocus());
  EXPECT_TRUE(picker()->captionText().isEmpty());

  // A code scanned after the arrows is a code: typing drops the mark.
  typeSearch(QStringLiteral("de "));
  ASSERT_TRUE(waitFor([&] { return picker()->results()->count() >= 3 && !picker()->search()->isBusy(); }));
  QTest::keyClick(field(), Qt::Key_Down);
  ASSERT_EQ(picker()->highlightedRow(), 0);
  field()->clear();
  scan(QStringLiteral("P0005"));
  ASSERT_TRUE(waitFor([&] { return draft().items.size() == 2; }));
  EXPECT_EQ(draft().items[1].name, "Cola 1,5 L");

  // Escape empties the field and drops the list's search.
  typeSearch(QStringLiteral("Arroz"));
  ASSERT_TRUE(waitFor([&] { return picker()->captionText() == "RESULTADOS 1" && !picker()->search()->isBusy(); }));
  EXPECT_EQ(picker()->tile(0)->title(), "Arroz Flor 2 kg");
  QTest::keyClick(field(), Qt::Key_Escape);
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_TRUE(picker()->captionText().isEmpty());
  ASSERT_TRUE(waitFor([&] { return !container->read(productsProvider)->state().search; }));
  EXPECT_EQ(draft().items.size(), 2);
}

// A server that ignores the page size answers 2,000 rows: one page is
// listed, and only the rows in view (and one beyond each edge) get a tile.
TEST_F(PosProductSearchTest, AReplyFarLargerThanThePageListsOnePageWithTilesForTheRowsInViewOnly) {
  const int pageSize = container->read(productsProvider)->state().size;
  ASSERT_EQ(pageSize, 25);
  catalogue->replyOnce(QStringLiteral("GET /products/establishment/") + kMain,
                       catalogue->oversizeProductPage(productId(1), 2000));
  typeSearch(QStringLiteral("Arroz"));
  ASSERT_TRUE(waitFor([&] { return picker()->results()->count() > 0 && !picker()->search()->isBusy(); }));
  EXPECT_EQ(picker()->results()->count(), pageSize);
  EXPECT_EQ(picker()->captionText(), "RESULTADOS 25");
  const auto tiles = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return picker()->results()->findChildren<PosProductResultTile*>().size();
  };
  const int most = PosProductPicker::kVisibleRows + 2;
  EXPECT_LE(tiles(), most);
  ASSERT_TRUE(picker()->tile(0));
  EXPECT_EQ(picker()->tile(0)->product().id, "bulk-0");
  EXPECT_FALSE(picker()->tile(pageSize - 1));

  // The arrows walk to the last row: it gets its tile, the first gives its own back.
  for (int i = 0; i < pageSize; ++i) QTest::keyClick(field(), Qt::Key_Down);
  ASSERT_EQ(picker()->highlightedRow(), pageSize - 1);
  ASSERT_TRUE(picker()->tile(pageSize - 1));
  EXPECT_EQ(picker()->tile(pageSize - 1)->product().id, QStringLiteral("bulk-%1").arg(pageSize - 1));
  EXPECT_FALSE(picker()->tile(0));
  EXPECT_LE(tiles(), most);
  shoot(QStringLiteral("results-oversize-scrolled"));

  // A click on a tile given to another row picks that row.
  const QString read = QStringLiteral("GET /products/data/bulk-%1").arg(pageSize - 2);
  PosProductResultTile* tile = picker()->tile(pageSize - 2);
  ASSERT_TRUE(tile);
  QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  EXPECT_TRUE(waitFor([&] { return sandbox->hits(read) == 1; }));
}

// ---- the line edit sheet ----

TEST_F(PosProductSearchTest, TheLineSheetSavesQuantityAndPriceAndRefusesWhatIsNotAFiniteNumber) {
  flow()->addProduct(product(1), 1.5);
  flow()->addProduct(product(5));
  QCoreApplication::processEvents();
  const PosItem rice = draft().items[0];
  ASSERT_EQ(cart()->rows().size(), 2);

  // ↑ from the empty search reaches the last line, ↑ again the rice; Enter opens it.
  field()->setFocus();
  QTest::keyClick(field(), Qt::Key_Up);
  EXPECT_TRUE(cart()->rows()[1]->hasFocus());
  QTest::keyClick(cart()->rows()[1], Qt::Key_Up);
  ASSERT_TRUE(cart()->rows()[0]->hasFocus());
  QTest::keyClick(cart()->rows()[0], Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->isVisible(); }));
  EXPECT_EQ(sheet()->quantityField()->text(), "1.50");
  EXPECT_EQ(sheet()->priceField()->text(), QString::number(rice.unitPrice, 'f', 2));
  EXPECT_EQ(sheet()->subtotalText(), QStringLiteral("$") + QString::number(1.5 * rice.unitPrice, 'f', 2));
  ASSERT_TRUE(waitFor([&] { return sheet()->quantityField()->hasFocus(); }));
  shoot(QStringLiteral("sheet-light"));

  // Minus goes down by one while above 1: 1.5 gives 0.5, and then no lower.
  ASSERT_TRUE(sheet()->quantityEditor()->minusButton()->isEnabled());
  sheet()->quantityEditor()->minusButton()->click();
  EXPECT_EQ(sheet()->quantityField()->text(), "0.50");
  EXPECT_FALSE(sheet()->quantityEditor()->minusButton()->isEnabled());
  QTest::keyClick(sheet()->quantityField(), Qt::Key_Up);
  EXPECT_EQ(sheet()->quantityField()->text(), "1.50");
  EXPECT_TRUE(sheet()->quantityField()->hasFocus());

  // Text is read, and refused, as a whole.
  struct Refusal {
    const char* quantity;
    const char* price;
    const char* message;
  };
  for (const Refusal& r : {Refusal{"inf", "2.00", "Ingresa una cantidad válida."},
                           Refusal{"0", "2.00", "Ingresa una cantidad válida."},
                           Refusal{"-2", "2.00", "Ingresa una cantidad válida."},
                           Refusal{"2", "1e3", "Ingresa un precio válido."},
                           Refusal{"2", "nan", "Ingresa un precio válido."},
                           Refusal{"2", ",", "Ingresa un precio válido."}}) {
    sheet()->quantityField()->setText(QString::fromLatin1(r.quantity));
    sheet()->priceField()->setText(QString::fromLatin1(r.price));
    QTest::keyClick(sheet()->priceField(), Qt::Key_Return);
    EXPECT_EQ(sheet()->message(), QString::fromUtf8(r.message)) << r.quantity << " " << r.price;
    ASSERT_TRUE(sheet() && sheet()->isVisible()) << r.quantity << " " << r.price;
    EXPECT_EQ(draft().items[0], rice);
    // Refused as typed: a negative quantity is never read without its sign.
    EXPECT_EQ(sheet()->quantityField()->text(), QString::fromLatin1(r.quantity));
    // No subtotal for what would not be saved.
    EXPECT_EQ(sheet()->subtotalText(), QStringLiteral("—")) << r.quantity << " " << r.price;
  }
  shoot(QStringLiteral("sheet-refused-light"));
  // Usable numbers bring the subtotal back.
  sheet()->priceField()->setText(QStringLiteral("2.00"));
  EXPECT_EQ(sheet()->subtotalText(), QStringLiteral("$") + QString::number(2 * 2.0, 'f', 2));

  // Plus and minus, then a price with a comma: saved together.
  sheet()->quantityField()->setText(QStringLiteral("2"));
  sheet()->quantityEditor()->plusButton()->click();
  EXPECT_EQ(sheet()->quantityField()->text(), "3");
  sheet()->priceField()->setText(QStringLiteral("2,5"));
  EXPECT_EQ(sheet()->subtotalText(), "$7.50");
  QTest::keyClick(sheet()->quantityField(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !sheet(); }));
  EXPECT_EQ(draft().items[0].quantity, 3);
  EXPECT_EQ(draft().items[0].unitPrice, 2.5);
  EXPECT_EQ(cart()->rows()[0]->quantityLabel()->text(), "3");
  EXPECT_EQ(cart()->rows()[0]->price()->label()->text(), "$2.50");
  EXPECT_TRUE(waitFor([&] { return field()->hasFocus(); }));

  // Escape leaves the line as it was.
  cart()->rows()[1]->editButton()->click();
  ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->isVisible(); }));
  ASSERT_TRUE(waitFor([&] { return sheet()->quantityField()->hasFocus(); }));
  QTest::keyClicks(sheet()->quantityField(), QStringLiteral("7"));
  QTest::keyClick(sheet()->quantityField(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return !sheet(); }));
  EXPECT_EQ(draft().items[1].quantity, 1);
  EXPECT_EQ(draft().items.size(), 2);
}

// What the cashier types is read whole or refused at its field, never cut
// into another number: a second separator used to vanish as it was typed, so
// "1.234,50" was saved as 1.2345.
TEST_F(PosProductSearchTest, TheLineSheetReadsATypedNumberWholeOrRefusesItAtItsField) {
  flow()->addProduct(product(1), 2);
  QCoreApplication::processEvents();
  const QString rice = productId(1);
  // A catalogue price with four decimals, as prices before tax have.
  pos()->setItemUnitPrice(rice, 0.8929);
  const PosItem before = draft().items[0];
  const QString grouped = QStringLiteral("Usa un solo separador decimal y ninguno de miles, por ejemplo 1234.50");
  enum class Into { quantity, price };
  struct Entry {
    Into field;
    const char* typed;
    std::optional<double> read;
    QString reason;
    bool pasted = false;
  };
  const QString notANumber = QStringLiteral("Ingresa un número, por ejemplo 12.50");
  const Entry entries[] = {
      // Pasted text lands whole: "1e12" once became a price of 112.
      {Into::price, "1e12", std::nullopt, notANumber, true},
      {Into::price, "-3,50", std::nullopt, QStringLiteral("No puede ser negativo"), true},
      {Into::quantity, "-1", std::nullopt, QStringLiteral("No puede ser negativo"), true},
      {Into::price, "12,75", 12.75, {}, true},
      {Into::price, "1.234,50", std::nullopt, grouped},
      {Into::price, "1,234.50", std::nullopt, grouped},
      {Into::price, "1.2.3", std::nullopt, grouped},
      {Into::quantity, "1.234,50", std::nullopt, grouped},
      {Into::price, "1e3", std::nullopt, notANumber},
      {Into::price, "-5", std::nullopt, QStringLiteral("No puede ser negativo")},
      {Into::quantity, "-1", std::nullopt, QStringLiteral("No puede ser negativo")},
      {Into::price, "1.500", std::nullopt, QStringLiteral("Escribe 1500 o 1,5")},
      {Into::quantity, "2.125", std::nullopt, QStringLiteral("Escribe 2125 o 2,125")},
      {Into::price, "12345678901.004999", std::nullopt, QStringLiteral("Admite hasta 15 cifras en total")},
      {Into::price, "0.1234567", std::nullopt, QStringLiteral("Admite hasta 6 decimales")},
      {Into::quantity, "2.1234567", std::nullopt, QStringLiteral("Admite hasta 6 decimales")},
      {Into::quantity, "0", std::nullopt, QStringLiteral("Debe ser mayor que 0")},
      {Into::price, "", std::nullopt, QStringLiteral("Campo obligatorio")},
      {Into::price, "1234,50", 1234.5, {}},
      {Into::price, "1234.50", 1234.5, {}},
      {Into::price, "12,5", 12.5, {}},
      {Into::price, "0.123456", 0.123456, {}},
      {Into::quantity, "2,5", 2.5, {}},
      {Into::quantity, "1.2345", 1.2345, {}},
      {Into::quantity, "2,125", 2.125, {}},
      {Into::price, "0.125", 0.125, {}},
      {Into::price, "1500", 1500, {}},
      {Into::price, "1,5", 1.5, {}},
  };
  for (const Entry& e : entries) {
    const QString typed = QString::fromLatin1(e.typed);
    cart()->rows()[0]->editButton()->click();
    ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->quantityField()->hasFocus(); })) << e.typed;
    // Every digit the line carries: saving what was not touched changes nothing.
    EXPECT_EQ(sheet()->priceField()->text(), "0.8929");
    QLineEdit* field = e.field == Into::quantity ? sheet()->quantityField() : sheet()->priceField();
    field->setFocus();
    field->selectAll();
    if (typed.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
    if (e.pasted) {
      QApplication::clipboard()->setText(typed);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    // At a person's pace, so that the sheet does not take the keys for a scan.
    for (const QChar c : e.pasted ? QString() : typed) {
      clock.advance(150ms);
      QTest::keyClick(field, c.toLatin1());
    }
    // Typed as it was: nothing dropped on the way.
    EXPECT_EQ(field->text(), typed) << e.typed;
    clock.advance(150ms);
    QTest::keyClick(field, Qt::Key_Return);
    if (e.read) {
      ASSERT_TRUE(waitFor([&] { return !sheet(); })) << e.typed;
      const PosItem& line = draft().items[0];
      EXPECT_EQ(e.field == Into::quantity ? line.quantity : line.unitPrice, *e.read) << e.typed;
      EXPECT_EQ(e.field == Into::quantity ? line.unitPrice : line.quantity,
                e.field == Into::quantity ? before.unitPrice : before.quantity)
          << e.typed;
      pos()->setItemQuantity(rice, before.quantity);
      pos()->setItemUnitPrice(rice, before.unitPrice);
      continue;
    }
    // Refused where it was typed: the field's box in red, its reason under
    // it, the snack bar naming the field, the focus back in it.
    ASSERT_TRUE(sheet() && sheet()->isVisible()) << e.typed;
    const bool quantity = e.field == Into::quantity;
    EXPECT_EQ(sheet()->message(), quantity ? "Ingresa una cantidad válida." : "Ingresa un precio válido.") << e.typed;
    EXPECT_EQ(quantity ? sheet()->quantityReason() : sheet()->priceReason(), e.reason) << e.typed;
    EXPECT_EQ(quantity ? sheet()->quantityEditor()->isInvalid() : sheet()->priceBox()->property("invalid").toBool(),
              true)
        << e.typed;
    EXPECT_TRUE(field->hasFocus()) << e.typed;
    EXPECT_EQ(field->text(), typed) << e.typed;
    EXPECT_EQ(sheet()->subtotalText(), QStringLiteral("—")) << e.typed;
    EXPECT_EQ(draft().items[0], before) << e.typed;
    // The dialog grows for the reason rather than squeezing the sheet.
    auto* productBlock = sheet()->findChild<QFrame*>(QStringLiteral("posSheetProduct"));
    ASSERT_TRUE(waitFor([&] { return productBlock->height() >= productBlock->sizeHint().height(); })) << e.typed;
    if (std::string_view(e.typed) == "1.234,50" && !quantity) shoot(QStringLiteral("sheet-refused-grouped"));
    if (std::string_view(e.typed) == "1e12") shoot(QStringLiteral("sheet-refused-pasted"));
    // The next key takes the red away.
    clock.advance(150ms);
    QTest::keyClick(field, '5');
    EXPECT_TRUE((quantity ? sheet()->quantityReason() : sheet()->priceReason()).isEmpty());
    EXPECT_FALSE(quantity ? sheet()->quantityEditor()->isInvalid() : sheet()->priceBox()->property("invalid").toBool());
    sheet()->closeButton()->click();
    ASSERT_TRUE(waitFor([&] { return !sheet(); }));
  }
  EXPECT_EQ(draft().items[0], before);
}

// Each number fits its field, but not what they make together: a cola (IVA
// 15 %) at 999999999999 comes to more than an invoice's twelve whole digits.
TEST_F(PosProductSearchTest, TheLineSheetRefusesAPriceWhoseLineWouldNotFitAnInvoice) {
  ASSERT_EQ(product(5).taxIvaFee, 15);
  flow()->addProduct(product(5), 1);
  QCoreApplication::processEvents();
  const PosItem before = draft().items[0];
  const QString over =
      QStringLiteral("El valor de la línea con sus impuestos supera las 12 cifras enteras que admite el SRI.");
  cart()->rows()[0]->editButton()->click();
  ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->quantityField()->hasFocus(); }));
  QLineEdit* field = sheet()->priceField();
  field->setFocus();
  field->selectAll();
  for (const QChar c : QStringLiteral("999999999999")) {
    clock.advance(150ms);
    QTest::keyClick(field, c.toLatin1());
  }
  clock.advance(150ms);
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(sheet() && sheet()->isVisible());
  EXPECT_EQ(sheet()->priceReason(), over);
  EXPECT_EQ(sheet()->message(), over);
  EXPECT_TRUE(sheet()->priceBox()->property("invalid").toBool());
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(draft().items[0], before);
  shoot(QStringLiteral("sheet-refused-over-limit"));
  // A quantity alone can take the line over too: the refusal stands at the quantity.
  field->setText(posUnitPriceText(before.unitPrice));
  sheet()->quantityField()->setText(QStringLiteral("999999999999"));
  clock.advance(150ms);
  QTest::keyClick(sheet()->quantityField(), Qt::Key_Return);
  ASSERT_TRUE(sheet() && sheet()->isVisible());
  EXPECT_EQ(sheet()->quantityReason(), over);
  EXPECT_TRUE(sheet()->quantityEditor()->isInvalid());
  EXPECT_EQ(draft().items[0], before);
  sheet()->closeButton()->click();
  ASSERT_TRUE(waitFor([&] { return !sheet(); }));
  EXPECT_EQ(draft().items[0], before);
}

// ---- how it looks ----

class PosProductSearchDarkTest : public PosProductSearchTest {
 protected:
  const AppThemeData& theme() const override { return AppTheme::dark(); }
};

TEST_F(PosProductSearchTest, CartColumnInTheLightTheme) { shootCartColumn(QStringLiteral("light")); }

TEST_F(PosProductSearchDarkTest, CartColumnInTheDarkTheme) { shootCartColumn(QStringLiteral("dark")); }

}  // namespace
}  // namespace tallora::testing
