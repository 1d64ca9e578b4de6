#include "presentation/widgets/amount_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tallora {
namespace {

const QString kHuge = u"$237.037.036.046,60"_s;

QFont largest() {
  QFont font;
  font.setPixelSize(34);
  font.setWeight(QFont::Black);
  return font;
}

// An amount beside a stretch in a row, with a padded frame as the point of
// sale's price cell has, in a window of a given width.
struct Row {
  Row() {
    layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    amount = new AmountLabel(kHuge, largest(), &window);
    amount->setStyleSheet(u"QLabel { border: 1px solid gray; padding: 0 10px; }"_s);
    layout->addWidget(amount);
    layout->addStretch(1);
  }

  void widen(int width) {
    window.resize(width, 80);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }

  QWidget window;
  QHBoxLayout* layout;
  AmountLabel* amount;
};

// Narrowed it steps down and shows every digit; widened again it is back at
// its own size (no shrinking for good); below its smallest size the layout
// gives it the room that size needs.
TEST(AmountLabelTest, StepsDownToItsWidthAndBackWithoutLosingADigit) {
  Row row;
  row.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row.window));
  const int whole = row.amount->sizeHint().width();
  const int least = row.amount->minimumSizeHint().width();
  ASSERT_LT(least, whole);
  struct Case {
    int window;
    int pixelSize;  // 0: between the smallest and the largest
  };
  const Case cases[] = {{whole + 200, 34}, {whole, 34}, {(whole + least) / 2, 0}, {least, AmountLabel::kSmallestSize},
                        {least / 2, AmountLabel::kSmallestSize}, {whole + 200, 34}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    row.widen(c.window);
    EXPECT_EQ(row.amount->text(), kHuge);
    EXPECT_GE(row.amount->width(), row.amount->shownWidth());
    // As QLabel itself measures the text at the size shown, its framed indent included.
    EXPECT_GE(row.amount->width(), row.amount->QLabel::sizeHint().width());
    EXPECT_GE(row.amount->width(), least);
    const int size = row.amount->font().pixelSize();
    if (c.pixelSize != 0) {
      EXPECT_EQ(size, c.pixelSize);
    } else {
      EXPECT_GT(size, AmountLabel::kSmallestSize);
      EXPECT_LT(size, 34);
      // The largest size that fits: one pixel more would not.
      QFont bigger = row.amount->font();
      bigger.setPixelSize(size + 1);
      QLabel measure(kHuge);
      measure.setStyleSheet(row.amount->styleSheet());
      measure.setFont(bigger);
      measure.ensurePolished();
      EXPECT_GT(measure.sizeHint().width(), row.amount->width());
    }
  }
}

// A new amount is measured again: a short one returns to the full size in
// the same room, and the hint follows the text.
TEST(AmountLabelTest, ANewAmountIsFittedAgain) {
  Row row;
  row.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row.window));
  row.widen((row.amount->sizeHint().width() + row.amount->minimumSizeHint().width()) / 2);
  ASSERT_LT(row.amount->font().pixelSize(), 34);
  const int wideHint = row.amount->sizeHint().width();
  row.amount->setAmount(u"$4,50"_s);
  EXPECT_EQ(row.amount->font().pixelSize(), 34);
  EXPECT_LT(row.amount->sizeHint().width(), wideHint);
  row.amount->setAmount(kHuge);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_LT(row.amount->font().pixelSize(), 34);
  EXPECT_GE(row.amount->width(), row.amount->shownWidth());
}

}  // namespace
}  // namespace tallora
