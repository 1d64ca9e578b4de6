#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/widgets/pos_product_edit_sheet.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/pos/presentation/widgets/pos_product_search.h"
#include "pos/pos_page_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// How far apart the keys come: a barcode scanner's, and a person's.
constexpr auto kScannerKeys = 5ms;
constexpr auto kPersonKeys = 150ms;

enum class Field { quantity, price };

struct ScanCase {
  const char* name;
  Field field;
  QString byHand;  // typed by the cashier first, the last key followed by Enter when nothing comes fast
  QString fast;    // then typed at the scanner's pace, followed by Enter at the same pace
  bool scan;       // whether the sheet took the fast keys as a scan
  QString fieldAfter;     // the field right after the Enter; empty: as the sheet opened it
  QString savedQuantity;  // the line once the cashier saves
  QString savedPrice;     // empty: the catalogue price the line had
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

// A line's edit sheet open on the point of sale's page while the cashier (or
// the scanner in the other hand) types into it.
class PosEditSheetScanTest : public PosPageFixture, public ::testing::WithParamInterface<ScanCase> {
 protected:
  PosInvoiceDetailsPanel* cart() const { return page->desktopView()->detailsPanel(); }
  PosProductPicker* picker() const { return cart()->picker(); }
  PosProductEditSheet* sheet() const { return root->findChild<PosProductEditSheet*>(); }

  // Each key `gap` after the one before it.
  void typeAt(QLineEdit* field, const QString& text, std::chrono::milliseconds gap) {
    for (const QChar c : text) {
      clock.advance(gap);
      QTest::keyClick(field, c.toLatin1());
    }
  }
  void enterAfter(QLineEdit* field, std::chrono::milliseconds gap) {
    clock.advance(gap);
    QTest::keyClick(field, Qt::Key_Return);
  }

  const PosItem* line(int number) {
    for (const PosItem& item : draft().items) {
      if (item.productId == productId(number)) return &item;
    }
    return nullptr;
  }
};

TEST_P(PosEditSheetScanTest, AScanAddsItsProductAndLeavesTheLineAsTheCashierHadIt) {
  const ScanCase& c = GetParam();
  flow()->addProduct(product(1), 2);  // the rice, P0001
  QCoreApplication::processEvents();
  const double price = draft().items[0].unitPrice;
  ASSERT_EQ(cart()->rows().size(), 1);
  cart()->rows()[0]->editButton()->click();
  ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->quantityField()->hasFocus(); }));
  QLineEdit* field = c.field == Field::quantity ? sheet()->quantityField() : sheet()->priceField();
  // Tab selects the whole price, as opening the sheet selects the quantity.
  if (c.field == Field::price) field->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(field->selectedText(), field->text());
  const QString fieldAfter = c.fieldAfter.isEmpty() ? field->text() : c.fieldAfter;
  const double savedQuantity = c.savedQuantity.toDouble();
  const double savedPrice = c.savedPrice.isEmpty() ? price : QString(c.savedPrice).replace(u',', u'.').toDouble();

  typeAt(field, c.byHand, kPersonKeys);
  if (c.fast.isEmpty()) {
    enterAfter(field, kPersonKeys);
  } else {
    // The scanner comes after a pause: the cashier reaches for it.
    clock.advance(1s);
    typeAt(field, c.fast, kScannerKeys);
    enterAfter(field, kScannerKeys);
  }

  if (c.scan) {
    // The sheet stays open with what the cashier had, and the scanned
    // barcode (the cola's) adds the cola once.
    ASSERT_TRUE(sheet() && sheet()->isVisible());
    EXPECT_EQ(field->text(), fieldAfter);
    // A field the cashier had not typed into is selected again, as before.
    EXPECT_EQ(field->selectedText(), c.byHand.isEmpty() ? fieldAfter : QString());
    ASSERT_TRUE(waitFor([&] { return line(5) != nullptr && !picker()->isAdding(); }));
    EXPECT_EQ(line(5)->quantity, 1);
    // Adding it readied the search for the next code, behind the sheet: the
    // keys still go to the sheet.
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(sheet()->subtotalText(), QStringLiteral("$") + QString::number(savedQuantity * savedPrice, 'f', 2));
    EXPECT_TRUE(sheet()->message().isEmpty());
    EXPECT_EQ(line(1)->quantity, 2);
    // The cashier's own Enter saves what the sheet holds.
    enterAfter(field, kPersonKeys);
  }
  ASSERT_TRUE(waitFor([&] { return !sheet(); }));
  ASSERT_NE(line(1), nullptr);
  EXPECT_EQ(line(1)->quantity, savedQuantity);
  EXPECT_EQ(line(1)->unitPrice, savedPrice);
  // Nothing else was looked up or added.
  EXPECT_EQ(draft().items.size(), c.scan ? 2 : 1);
  EXPECT_FALSE(picker()->isAdding() || picker()->search()->isBusy());
  if (c.scan) {
    EXPECT_EQ(line(5)->quantity, 1);
  }
}

// Scanning the product of the open sheet adds one to it; the quantity the
// cashier then saves keeps that one on top.
// The sum is the decimals': 0.14 saved and one scanned is 1.14, never the
// binary 1.1400000000000001 no invoice line carries.
TEST_F(PosEditSheetScanTest, AScanOfTheSameProductCountsOnTopOfTheSavedQuantity) {
  const struct {
    const char* typed;
    double saved;
  } cases[] = {{"5", 6}, {"0,14", 1.14}, {"0.118", 1.118}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    pos()->newSale();
    flow()->addProduct(product(5), 2);  // the cola, barcode 78600000005
    QCoreApplication::processEvents();
    cart()->rows()[0]->editButton()->click();
    ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->quantityField()->hasFocus(); }));
    QLineEdit* field = sheet()->quantityField();
    clock.advance(1s);
    typeAt(field, QStringLiteral("78600000005"), kScannerKeys);
    enterAfter(field, kScannerKeys);
    ASSERT_TRUE(waitFor([&] { return line(5)->quantity == 3 && !picker()->isAdding(); }));
    typeAt(field, QString::fromLatin1(c.typed), kPersonKeys);
    enterAfter(field, kPersonKeys);
    ASSERT_TRUE(waitFor([&] { return !sheet(); }));
    EXPECT_EQ(line(5)->quantity, c.saved);
    EXPECT_EQ(draft().items.size(), 1);
  }
}

// The rice's line holds 2 at its catalogue price ("" below) when the sheet opens.
INSTANTIATE_TEST_SUITE_P(
    Keys, PosEditSheetScanTest,
    ::testing::Values(
        ScanCase{"a_barcode_scanned_in_the_quantity_field", Field::quantity, {}, QStringLiteral("78600000005"), true,
                 QStringLiteral("2"), QStringLiteral("2"), {}},
        ScanCase{"a_barcode_scanned_in_the_price_field", Field::price, {}, QStringLiteral("78600000005"), true, {},
                 QStringLiteral("2"), {}},
        ScanCase{"a_main_code_with_a_letter_scanned_after_a_typed_price", Field::price, QStringLiteral("3,5"),
                 QStringLiteral("P0005"), true, QStringLiteral("3,5"), QStringLiteral("2"), QStringLiteral("3,5")},
        ScanCase{"a_scan_after_part_of_a_quantity_keeps_that_part", Field::quantity, QStringLiteral("12"),
                 QStringLiteral("78600000005"), true, QStringLiteral("12"), QStringLiteral("12"), {}},
        ScanCase{"four_digits_typed_by_hand_are_a_quantity", Field::quantity, QStringLiteral("1000"), {}, false, {},
                 QStringLiteral("1000"), {}},
        ScanCase{"three_fast_keys_are_too_few_for_a_scan", Field::quantity, {}, QStringLiteral("125"), false, {},
                 QStringLiteral("125"), {}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallora::testing
