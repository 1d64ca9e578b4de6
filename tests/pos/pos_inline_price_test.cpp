#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "presentation/widgets/app_snack_bar.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// The cell in a window beside another field the focus can move to.
class InlinePriceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    cell = new PosInlinePrice;
    other = new QLineEdit;
    layout->addWidget(cell);
    layout->addWidget(other);
    window.resize(240, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    cell->setPrice(3);
  }

  void type(const QString& text) {
    cell->startEditing();
    cell->editor()->clear();
    QTest::keyClicks(cell->editor(), text);
  }

  QString snackText() const {
    QWidget* snack = AppSnackBar::current(cell);
    const QList<QLabel*> labels = snack ? snack->findChildren<QLabel*>() : QList<QLabel*>();
    return labels.isEmpty() ? QString() : labels.first()->text();
  }

  QWidget window;
  PosInlinePrice* cell = nullptr;
  QLineEdit* other = nullptr;
};

// What is typed or pasted stays as it is, and what is not a price is refused
// with its reason: a filter that dropped characters once turned "1e3" into 13
// and a pasted "-3,50" into 3,50.
TEST_F(InlinePriceTest, TypedOrPastedTextStaysAsItIsAndIsRefusedWithItsReason) {
  cell->startEditing();
  EXPECT_TRUE(cell->prefix()->isVisible());
  EXPECT_EQ(cell->prefix()->text(), "$ ");
  EXPECT_EQ(cell->editor()->text(), "3.00");
  QSignalSpy changed(cell, &PosInlinePrice::priceChanged);
  const struct {
    const char* entry;
    bool pasted;
    const char* reason;
  } cases[] = {
      {"1e3", false, "Ingresa un número, por ejemplo 12.50"},
      {"2.5o", false, "Ingresa un número, por ejemplo 12.50"},
      {"-5", false, "No puede ser negativo"},
      {"1.500", false, "Escribe 1500 o 1,5"},
      {"12.50%", false, "Escribe solo el número, sin %"},
      {"1e12", true, "Ingresa un número, por ejemplo 12.50"},
      {"-3,50", true, "No puede ser negativo"},
      {"12345678901.004999", true, "Admite hasta 15 cifras en total"},
  };
  for (const auto& c : cases) {
    const QString entry = QString::fromUtf8(c.entry);
    cell->startEditing();
    cell->editor()->selectAll();
    if (c.pasted) {
      QApplication::clipboard()->setText(entry);
      QTest::keyClick(cell->editor(), Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(cell->editor(), entry);
    }
    EXPECT_EQ(cell->editor()->text(), entry);
    QTest::keyClick(cell->editor(), Qt::Key_Return);
    EXPECT_TRUE(cell->isEditing()) << c.entry;
    EXPECT_TRUE(cell->isInvalid()) << c.entry;
    EXPECT_EQ(snackText(), QString::fromUtf8(c.reason)) << c.entry;
    EXPECT_EQ(cell->editor()->text(), entry);
  }
  EXPECT_EQ(changed.size(), 0);
  EXPECT_EQ(cell->label()->text(), "$3.00");
  // A pasted price around its "$" and blanks reads as typed.
  cell->editor()->selectAll();
  QApplication::clipboard()->setText(QStringLiteral(" $ 4.20 "));
  QTest::keyClick(cell->editor(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(cell->editor(), Qt::Key_Return);
  EXPECT_FALSE(cell->isEditing());
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toDouble(), 4.2);
}

// A unit price shows every decimal it carries: 7 × "$0.89" would not read
// as the $6.25 the line is worth.
TEST_F(InlinePriceTest, ThePriceShowsItsOwnDecimals) {
  const struct {
    double price;
    const char* shown;
  } cases[] = {{0.8929, "$0.8929"}, {0.005, "$0.005"}, {3, "$3.00"}, {2.5, "$2.50"}, {1234.123456, "$1234.123456"}};
  for (const auto& c : cases) {
    cell->setPrice(c.price);
    EXPECT_EQ(cell->label()->text(), c.shown);
  }
}

TEST_F(InlinePriceTest, AnUnreadableEntryKeepsTheEditorOpenRedAndFocused) {
  QSignalSpy changed(cell, &PosInlinePrice::priceChanged);
  for (const QString& entry : {QStringLiteral("1.234,50"), QStringLiteral(""), QStringLiteral("."),
                               QStringLiteral("0.1234567")}) {
    type(entry);
    QTest::keyClick(cell->editor(), Qt::Key_Return);
    EXPECT_TRUE(cell->isEditing()) << entry.toStdString();
    EXPECT_TRUE(cell->isInvalid()) << entry.toStdString();
    EXPECT_EQ(cell->editorFrame()->property("invalid"), true);
    EXPECT_EQ(cell->editor()->text(), entry);
    EXPECT_EQ(cell->label()->text(), "$3.00");
  }
  // Leaving the field does not leave the entry: the focus comes back.
  other->setFocus();
  ASSERT_TRUE(waitFor([&] { return cell->editor()->hasFocus(); }));
  EXPECT_TRUE(cell->isEditing());
  // Typing again clears the red; a readable price commits.
  QTest::keyClick(cell->editor(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(cell->editor(), QStringLiteral("12,5"));
  EXPECT_FALSE(cell->isInvalid());
  QTest::keyClick(cell->editor(), Qt::Key_Return);
  EXPECT_FALSE(cell->isEditing());
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toDouble(), 12.5);
}

TEST_F(InlinePriceTest, EscapeRestoresAndTheSamePriceReportsNothing) {
  QSignalSpy changed(cell, &PosInlinePrice::priceChanged);
  type(QStringLiteral("9"));
  QTest::keyClick(cell->editor(), Qt::Key_Escape);
  EXPECT_FALSE(cell->isEditing());
  EXPECT_EQ(cell->editor()->text(), "3.00");
  type(QStringLiteral("3.00"));
  QTest::keyClick(cell->editor(), Qt::Key_Return);
  EXPECT_FALSE(cell->isEditing());
  // A valid entry also commits when the focus leaves.
  type(QStringLiteral("4"));
  other->setFocus();
  ASSERT_TRUE(waitFor([&] { return !cell->isEditing(); }));
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toDouble(), 4);
  // A price with more than cents opens whole: Enter on it changes nothing.
  cell->setPrice(0.8929);
  cell->startEditing();
  EXPECT_EQ(cell->editor()->text(), "0.8929");
  QTest::keyClick(cell->editor(), Qt::Key_Return);
  EXPECT_FALSE(cell->isEditing());
  EXPECT_EQ(changed.size(), 1);
  // While an invoice is being created the cell does not edit.
  cell->setEditable(false);
  cell->startEditing();
  EXPECT_FALSE(cell->isEditing());
  EXPECT_EQ(cell->label()->toolTip(), "Precio unitario");
}

}  // namespace
}  // namespace tallora::testing
