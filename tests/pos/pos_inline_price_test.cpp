#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "support/wait_for.h"

#include <QApplication>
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

  QWidget window;
  PosInlinePrice* cell = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(InlinePriceTest, OnlyPriceCharactersCanBeTypedBehindTheDollarSign) {
  cell->startEditing();
  EXPECT_TRUE(cell->prefix()->isVisible());
  EXPECT_EQ(cell->prefix()->text(), "$ ");
  EXPECT_EQ(cell->editor()->text(), "3.00");
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"2.5o", "2.5"}, {"-3", "3"}, {"abc12,5", "12,5"}, {"1.234,50", "1.234,50"}};
  for (const auto& c : cases) {
    type(QString::fromUtf8(c.typed));
    EXPECT_EQ(cell->editor()->text(), c.kept) << c.typed;
  }
  // Pasted text loses what does not belong to a price before it lands.
  cell->editor()->clear();
  cell->editor()->insert(QStringLiteral(" $ 4.20 "));
  emit cell->editor()->textEdited(cell->editor()->text());
  EXPECT_EQ(cell->editor()->text(), "4.20");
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
