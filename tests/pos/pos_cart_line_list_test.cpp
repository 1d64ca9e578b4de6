#include "core/money/money_text.h"
#include "features/pos/presentation/views/pos_cart_line_list.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "pos/pos_page_fixture.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <optional>

namespace tallora::testing {
namespace {

// A sale of a few hundred lines in the cart column of the real page.
class PosCartLineListTest : public PosPageFixture {
 protected:
  static constexpr int kLines = 300;

  PosInvoiceDetailsPanel* cart() const { return page->desktopView()->detailsPanel(); }
  PosCartLineList* list() const { return cart()->lines(); }
  QLineEdit* field() const { return cart()->picker()->field(); }
  QScrollBar* bar() const { return list()->verticalScrollBar(); }

  static QString lineId(int index) { return QStringLiteral("line-%1").arg(index, 3, 10, QLatin1Char('0')); }

  // The lines go straight into the sale: the page shows each change as it comes.
  void fillSale(int count = kLines) {
    for (int i = 0; i < count; ++i) {
      PosItem item;
      item.productId = lineId(i);
      item.name = QStringLiteral("Artículo %1").arg(i);
      item.codeMain = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
      item.quantity = 3;
      item.unitPrice = 1 + i % 7;
      pos()->addItem(item);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(list()->lineCount(), count);
  }

  void scrollTo(int value) {
    bar()->setValue(value);
    QCoreApplication::processEvents();
  }

  // Every row built shows the line at its place, the view is covered with no
  // gap and no overlap, and a line out of view has a row only while held.
  void expectRowsMatchTheSale() {
    const QList<PosInvoiceItemRow*> rows = cart()->rows();
    const int height = list()->lineHeight();
    const int top = bar()->value();
    int covered = 0;
    for (PosInvoiceItemRow* row : rows) {
      const int index = list()->indexOf(row->productId());
      ASSERT_GE(index, 0) << row->productId().toStdString();
      const PosItem& item = draft().items[index];
      EXPECT_EQ(row->nameLabel()->text(), item.name);
      EXPECT_EQ(row->quantityLabel()->text(), QuantityText::exact(item.quantity)) << index;
      if (!row->price()->isEditing()) {
        EXPECT_EQ(row->price()->label()->text(), QStringLiteral("$") + QString::number(item.unitPrice, 'f', 2));
      }
      EXPECT_EQ(row->geometry(), QRect(0, index * height - top, list()->viewport()->width(), height)) << index;
      EXPECT_TRUE(row->isVisible());
      const QRect inView = row->geometry() & list()->viewport()->rect();
      covered += inView.height();
    }
    EXPECT_EQ(covered, std::min(list()->viewport()->height(), int(draft().items.size()) * height - top));
    EXPECT_LE(rows.size(), mostRows());
  }

  // The lines the view shows at most (two of them in part), one more on each
  // side, and a row held out of view.
  int mostRows() const { return list()->viewport()->height() / list()->lineHeight() + 2 + 2 + 1; }

  bool isInView(const QString& productId) {
    const PosInvoiceItemRow* row = cart()->row(productId);
    return row && list()->viewport()->rect().contains(row->geometry());
  }
};

TEST_F(PosCartLineListTest, OnlyTheLinesInViewHaveRowsAndTheyShowTheirLinesWhereverTheListScrolls) {
  fillSale();
  EXPECT_EQ(bar()->maximum(), kLines * list()->lineHeight() - list()->viewport()->height());
  ASSERT_FALSE(cart()->rows().isEmpty());
  EXPECT_EQ(cart()->rows().front()->productId(), lineId(0));
  EXPECT_EQ(cart()->row(lineId(kLines - 1)), nullptr);
  expectRowsMatchTheSale();

  // Whole lines, half lines, a page, the far end and back: the same few rows serve.
  const int step = list()->lineHeight();
  QSet<PosInvoiceItemRow*> made;
  for (const int value : {step / 2, step, 7 * step + 11, bar()->maximum() / 2, bar()->maximum(), 3}) {
    SCOPED_TRACE(value);
    scrollTo(value);
    expectRowsMatchTheSale();
    for (PosInvoiceItemRow* row : cart()->rows()) made.insert(row);
  }
  EXPECT_LE(made.size(), mostRows());

  // A change out of view builds nothing; a line removed in view makes room for the next.
  scrollTo(0);
  pos()->incrementItem(lineId(250));
  QCoreApplication::processEvents();
  EXPECT_EQ(cart()->row(lineId(250)), nullptr);
  pos()->removeItem(lineId(1));
  QCoreApplication::processEvents();
  EXPECT_EQ(cart()->row(lineId(1)), nullptr);
  expectRowsMatchTheSale();
  EXPECT_EQ(cart()->rows()[1]->productId(), lineId(2));
}

TEST_F(PosCartLineListTest, ArrowKeysWalkTheWholeSaleAndTheFocusLandsOnTheRightLine) {
  fillSale();
  // ↓ from the empty search: the first line; then down past every line that was in view.
  field()->setFocus();
  QTest::keyClick(field(), Qt::Key_Down);
  ASSERT_TRUE(cart()->row(lineId(0)) && cart()->row(lineId(0))->hasFocus());
  const int walk = 2 * (list()->viewport()->height() / list()->lineHeight()) + 5;
  for (int i = 1; i <= walk; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    auto* focused = qobject_cast<PosInvoiceItemRow*>(QApplication::focusWidget());
    ASSERT_TRUE(focused) << i;
    EXPECT_EQ(focused->productId(), lineId(i));
    EXPECT_TRUE(isInView(lineId(i))) << i;
  }
  expectRowsMatchTheSale();
  // Back up two lines; Enter on the focused line edits that line.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(qobject_cast<PosInvoiceItemRow*>(QApplication::focusWidget())->productId(), lineId(walk - 2));
  // Escape: back to the search.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(field()->hasFocus());

  // ↑ from the search: the last line, scrolled into view; ↓ past it: the search again.
  QTest::keyClick(field(), Qt::Key_Up);
  ASSERT_TRUE(cart()->row(lineId(kLines - 1)));
  EXPECT_TRUE(cart()->row(lineId(kLines - 1))->hasFocus());
  EXPECT_TRUE(isInView(lineId(kLines - 1)));
  expectRowsMatchTheSale();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_TRUE(field()->hasFocus());
}

TEST_F(PosCartLineListTest, AScannedProductIsShownAtTheEndOfALongSale) {
  fillSale();
  QTest::keyClicks(field(), QStringLiteral("P0001"));
  QTest::keyClick(field(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return list()->lineCount() == kLines + 1; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(isInView(productId(1)));
  EXPECT_EQ(bar()->value(), bar()->maximum());
  expectRowsMatchTheSale();
  EXPECT_TRUE(field()->hasFocus());
}

// A scroll moves what the window already holds and draws only the lines it
// brings in: what is on screen afterwards is what drawing the list afresh gives.
TEST_F(PosCartLineListTest, WhatAScrollLeavesOnScreenIsTheListAsDrawnAfresh) {
  fillSale();
  const auto onScreen = [&] {
    QCoreApplication::processEvents();
    const QRect area(list()->viewport()->mapTo(root.get(), QPoint()), list()->viewport()->size());
    return root->screen()->grabWindow(root->winId()).toImage().copy(area).convertToFormat(QImage::Format_RGB32);
  };
  const auto afresh = [&] { return list()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  // Down by a third of a line, by lines, a page, and back up; then a scan at the end of the sale.
  const int step = list()->lineHeight();
  for (const int value : {step / 3, 2 * step, 2 * step + list()->viewport()->height(), step, bar()->maximum()}) {
    SCOPED_TRACE(value);
    scrollTo(value);
    EXPECT_EQ(onScreen(), afresh());
  }
  QTest::keyClicks(field(), QStringLiteral("P0001"));
  QTest::keyClick(field(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return list()->lineCount() == kLines + 1; }));
  EXPECT_EQ(onScreen(), afresh());

  // Under its few rows a short sale shows the same background as the column around the list.
  pos()->newSale();
  fillSale(2);
  const QImage window = root->screen()->grabWindow(root->winId()).toImage();
  const QPoint belowRows = list()->viewport()->mapTo(root.get(), QPoint(20, 3 * list()->lineHeight()));
  const QPoint aboveList = list()->mapTo(root.get(), QPoint(20, -4));
  EXPECT_EQ(window.pixelColor(belowRows), window.pixelColor(aboveList));
}

TEST_F(PosCartLineListTest, APriceBeingEditedKeepsItsRowWhileItsLineIsOutOfView) {
  fillSale();
  PosInvoiceItemRow* row = cart()->row(lineId(2));
  ASSERT_TRUE(row);
  QTest::mouseDClick(row->price()->label(), Qt::LeftButton);
  ASSERT_TRUE(row->price()->isEditing());
  row->price()->editor()->setText(QStringLiteral("7.25"));

  // Scrolled far away and a change elsewhere in the sale: the editor and its text stay.
  scrollTo(bar()->maximum() / 2);
  pos()->incrementItem(lineId(150));
  QCoreApplication::processEvents();
  EXPECT_EQ(cart()->row(lineId(2)), row);
  EXPECT_TRUE(row->price()->isEditing());
  EXPECT_EQ(row->price()->editor()->text(), "7.25");
  expectRowsMatchTheSale();

  // Enter confirms it for its own line, out of view or not.
  QTest::keyClick(row->price()->editor(), Qt::Key_Return);
  EXPECT_EQ(draft().items[2].unitPrice, 7.25);
  EXPECT_EQ(draft().items[150].unitPrice, 1 + 150 % 7);
  scrollTo(0);
  ASSERT_TRUE(cart()->row(lineId(2)));
  EXPECT_EQ(cart()->row(lineId(2))->price()->label()->text(), "$7.25");
  expectRowsMatchTheSale();

  // Leaving the field confirms too, as it does in view.
  row = cart()->row(lineId(4));
  QTest::mouseDClick(row->price()->label(), Qt::LeftButton);
  row->price()->editor()->setText(QStringLiteral("0.5"));
  scrollTo(bar()->maximum());
  field()->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(draft().items[4].unitPrice, 0.5);
  EXPECT_EQ(cart()->row(lineId(4)), nullptr);
  expectRowsMatchTheSale();
}

// The rows deep in the sale were first built for other lines: their buttons act on the line they show now.
TEST_F(PosCartLineListTest, TheButtonsOfARowGivenAnotherLineChangeThatLine) {
  struct Case {
    const char* what;
    std::function<QAbstractButton*(PosInvoiceItemRow*)> button;
    std::optional<double> quantity;  // none: the line is gone
  };
  const QList<Case> cases = {
      {"+1", [](PosInvoiceItemRow* row) { return row->increaseButton(); }, 4},
      {"-1", [](PosInvoiceItemRow* row) { return row->decreaseButton(); }, 2},
      {"delete", [](PosInvoiceItemRow* row) { return row->deleteButton(); }, std::nullopt},
  };
  fillSale();
  const QList<PosInvoiceItemRow*> topRows = cart()->rows();
  QSet<PosInvoiceItemRow*> made(topRows.begin(), topRows.end());
  int line = 200;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const QString id = lineId(line);
    list()->scrollToLine(list()->indexOf(id));
    QCoreApplication::processEvents();
    PosInvoiceItemRow* row = cart()->row(id);
    ASSERT_TRUE(row);
    made.insert(row);
    test.button(row)->click();
    QCoreApplication::processEvents();
    const auto item = draft().itemByProductId(id);
    EXPECT_EQ(item ? std::optional<double>(item->quantity) : std::nullopt, test.quantity);
    // Its neighbours are as they were.
    EXPECT_EQ(draft().itemByProductId(lineId(line - 1))->quantity, 3);
    EXPECT_EQ(draft().itemByProductId(lineId(line + 1))->quantity, 3);
    if (!test.quantity) {
      EXPECT_TRUE(field()->hasFocus());
    }
    expectRowsMatchTheSale();
    line += 20;
  }
  // The same few rows served every line.
  EXPECT_LE(made.size(), mostRows());
}

// The list is laid out under the empty view from the start and its rows are
// made while the page is idle: the sale's first line only uncovers it.
TEST_F(PosCartLineListTest, TheFirstLineUncoversAListAlreadyLaidOutWithItsRows) {
  const auto emptyTitle = [&]() -> QLabel* {
    for (QLabel* label : cart()->findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral("Todavía no hay productos")) return label;
    }
    return nullptr;
  };
  ASSERT_TRUE(emptyTitle());
  const auto made = [&] { return list()->viewport()->findChildren<PosInvoiceItemRow*>(Qt::FindDirectChildrenOnly).size(); };
  const int full = list()->viewport()->height() / list()->lineHeight();
  ASSERT_TRUE(waitFor([&] { return made() > full; }));
  EXPECT_TRUE(emptyTitle()->isVisible());
  const QRect laidOut = list()->geometry();
  const qsizetype rowsBefore = made();

  fillSale(1);
  EXPECT_FALSE(emptyTitle()->isVisible());
  EXPECT_EQ(list()->geometry(), laidOut);
  EXPECT_EQ(made(), rowsBefore);
  expectRowsMatchTheSale();

  pos()->newSale();
  QCoreApplication::processEvents();
  EXPECT_TRUE(emptyTitle()->isVisible());
  EXPECT_EQ(list()->geometry(), laidOut);
}

// The bar lies over the rows' right edge, where every row keeps room for it:
// it covers none of a row's parts, answers the mouse, and its coming leaves
// the rows laid out as in a short sale (nothing to lay out or paint again).
TEST_F(PosCartLineListTest, TheScrollBarLiesOverTheRowsEdgeAndCoversNoneOfTheirParts) {
  struct Case {
    int width;
    const AppThemeData* look;
  };
  // The controls beside the name, and under it in a narrower window.
  for (const Case& test : {Case{1366, &AppTheme::light()}, Case{1100, &AppTheme::dark()}}) {
    SCOPED_TRACE(test.width);
    openPage(*test.look);
    pos()->newSale();
    root->resize(test.width, 820);
    const QString shot = QStringLiteral("poscart-bar-%1-%2").arg(test.width).arg(test.look == &AppTheme::light() ? "light" : "dark");
    QScrollBar* overlay = list()->overlayBar();
    const auto partsOf = [&](PosInvoiceItemRow* row) {
      QHash<QString, QRect> parts;
      for (QWidget* part : row->findChildren<QWidget*>()) {
        if (!part->isVisibleTo(row)) continue;
        const QString key = QString::fromLatin1(part->metaObject()->className()) + part->objectName() +
                            QString::number(qintptr(part));
        parts.insert(key, QRect(part->mapTo(row, QPoint()), part->size()));
      }
      return parts;
    };

    fillSale(3);
    saveShot(root.get(), shot + QStringLiteral("-short"));
    EXPECT_FALSE(overlay->isVisible());
    PosInvoiceItemRow* first = cart()->row(lineId(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->isStacked(), test.width == 1100);
    const QHash<QString, QRect> shortLayout = partsOf(first);

    fillSale(kLines);
    saveShot(root.get(), shot + QStringLiteral("-long"));
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry().right(), list()->viewport()->rect().right());
    EXPECT_EQ(overlay->height(), list()->viewport()->height());
    ASSERT_EQ(cart()->row(lineId(0)), first);
    EXPECT_EQ(partsOf(first), shortLayout);

    const auto expectNothingUnderTheBar = [&] {
      for (PosInvoiceItemRow* row : cart()->rows()) {
        for (QWidget* part : row->findChildren<QWidget*>()) {
          if (!part->isVisibleTo(row)) continue;
          const QRect inViewport(part->mapTo(list()->viewport(), QPoint()), part->size());
          EXPECT_FALSE(inViewport.intersects(overlay->geometry()))
              << row->productId().toStdString() << " " << part->metaObject()->className() << " "
              << part->objectName().toStdString();
        }
      }
      // On top of the rows, also of those made while scrolling.
      EXPECT_EQ(list()->viewport()->childAt(overlay->geometry().center()), overlay);
    };
    expectNothingUnderTheBar();

    // A click under the thumb scrolls a page; the bar and the list move together.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(overlay->width() / 2, overlay->height() - 4));
    QCoreApplication::processEvents();
    EXPECT_GT(bar()->value(), 0);
    EXPECT_EQ(overlay->value(), bar()->value());
    expectRowsMatchTheSale();
    // The wheel over the rows scrolls as well.
    const int clicked = bar()->value();
    const QPointF over(20, 20);
    QWheelEvent wheel(over, list()->viewport()->mapToGlobal(over), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list()->viewport(), &wheel);
    QCoreApplication::processEvents();
    EXPECT_GT(overlay->value(), clicked);
    EXPECT_EQ(overlay->value(), bar()->value());
    scrollTo(bar()->maximum() / 2);
    EXPECT_EQ(overlay->value(), bar()->value());
    expectNothingUnderTheBar();
  }
}

// The long cart as the cashier sees it, in both looks, scrolled part way.
TEST_F(PosCartLineListTest, ALongSaleLooksRightScrolledInBothLooks) {
  for (const AppThemeData* look : {&AppTheme::light(), &AppTheme::dark()}) {
    openPage(*look);
    fillSale(120);
    scrollTo(37 * list()->lineHeight() + list()->lineHeight() / 3);
    expectRowsMatchTheSale();
    saveShot(root.get(), QStringLiteral("poscart-long-%1").arg(QLatin1String(look == &AppTheme::light() ? "light" : "dark")));
    pos()->newSale();
    QCoreApplication::processEvents();
    EXPECT_TRUE(cart()->rows().isEmpty());
  }
}

}  // namespace
}  // namespace tallora::testing
