/*
 * Drives a paging bar through `present()`, which hands it a page state, then checks the texts it
 * shows and the pages it asks for. Page numbers are zero-based in the state and in the
 * `pageRequested` signal, but one-based in visible text. Clicks and keys only emit a request; the
 * page moves when the next `present()` says so, which is why several presses in a row are all
 * measured from the same page.
 */
#include "presentation/widgets/paging_bar.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

// Flattens the recorded emissions into their first argument, in emission order, so one comparison
// checks the targets, their order and that nothing was emitted twice.
QList<int> requested(const QSignalSpy& spy) {
  QList<int> pages;
  for (const QList<QVariant>& call : spy) pages << call.at(0).toInt();
  return pages;
}

TEST(PagingBarTest, NumberedStyleWindowsThePageButtons) {
  const auto text = [](int total, int current) {
    QStringList items;
    // An item without a value is a gap and becomes the ellipsis; the others are zero-based pages,
    // raised by one to match the labels.
    for (const auto& item : PagingBar::pageItems(total, current)) {
      items << (item ? QString::number(*item + 1) : u"…"_s);
    }
    return items.join(u' ');
  };
  // Up to 7 pages are listed whole. Beyond that the row keeps seven slots: with 10 pages, current
  // 0 to 3 holds the head window, 4 and 5 get a gap on both sides, and 6 to 9 holds the tail
  // window.
  const struct {
    int total;
    int current;
    QString items;
  } cases[] = {
      {0, 0, u""_s},
      {1, 0, u"1"_s},
      {7, 3, u"1 2 3 4 5 6 7"_s},
      {8, 0, u"1 2 3 4 5 … 8"_s},
      {9, 4, u"1 … 4 5 6 … 9"_s},
      {10, 0, u"1 2 3 4 5 … 10"_s},
      {10, 1, u"1 2 3 4 5 … 10"_s},
      {10, 2, u"1 2 3 4 5 … 10"_s},
      {10, 3, u"1 2 3 4 5 … 10"_s},
      {10, 4, u"1 … 4 5 6 … 10"_s},
      {10, 5, u"1 … 5 6 7 … 10"_s},
      {10, 6, u"1 … 6 7 8 9 10"_s},
      {10, 7, u"1 … 6 7 8 9 10"_s},
      {10, 8, u"1 … 6 7 8 9 10"_s},
      {10, 9, u"1 … 6 7 8 9 10"_s},
  };
  for (const auto& c : cases) {
    // All rows share this line, so the total and current page are streamed to tell which one
    // failed.
    EXPECT_EQ(text(c.total, c.current), c.items) << c.total << "/" << c.current;
  }
}

// Page 2 of 4: every button asks for its own page, once per press.
TEST(PagingBarTest, ButtonsAskForTheirPagesAndNothingWhileLoading) {
  PagingBar bar(PagingBar::Style::desktop);
  QSignalSpy spy(&bar, &PagingBar::pageRequested);
  bar.present({.page = 1, .totalPages = 4, .hasPrevious = true, .hasNext = true}, u"26-50 de 90"_s);
  EXPECT_EQ(bar.summaryText(), u"26-50 de 90"_s);
  EXPECT_EQ(bar.pageText(), u"2 de 4"_s);
  for (QAbstractButton* button : {bar.firstButton(), bar.previousButton(), bar.nextButton(), bar.lastButton()}) {
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // From page 1, first and previous both give 0, next gives 2 and last gives 3. Had the first
  // click moved the bar itself, next would not give 2.
  EXPECT_EQ(requested(spy), (QList<int>{0, 0, 2, 3}));

  // Drops the four earlier requests so the final emptiness check covers the loading state alone.
  spy.clear();
  bar.present({.page = 1, .totalPages = 4, .hasPrevious = true, .hasNext = true, .loading = true});
  EXPECT_TRUE(bar.isShowingProgress());
  for (QAbstractButton* button : {bar.firstButton(), bar.previousButton(), bar.nextButton(), bar.lastButton()}) {
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  // The key counts as handled even though loading suppresses the request.
  EXPECT_TRUE(bar.handleKey(&right));
  EXPECT_TRUE(spy.isEmpty());
}

TEST(PagingBarTest, NarrowStyleShowsThePageOrItsSpinner) {
  PagingBar bar(PagingBar::Style::narrow);
  bar.present({.page = 2, .totalPages = 4, .hasPrevious = true, .hasNext = true});
  EXPECT_EQ(bar.pageText(), u"3 / 4"_s);
  EXPECT_EQ(bar.accessibleName(), u"Página 3 de 4"_s);
  // This style has no first button, so callers must expect null here.
  EXPECT_EQ(bar.firstButton(), nullptr);
  bar.present({.page = 2, .totalPages = 4, .hasPrevious = true, .hasNext = true, .loading = true});
  EXPECT_TRUE(bar.pageText().isEmpty());
  EXPECT_TRUE(bar.isShowingProgress());
  EXPECT_FALSE(bar.nextButton()->isEnabled());
  // An empty state reads 0 / 0, not 1 / 0, and the text returning shows that the spinner state was
  // replaced too.
  bar.present({});
  EXPECT_EQ(bar.pageText(), u"0 / 0"_s);
}

// The keys turn pages by the lists' rule, and none while the list says no.
TEST(PagingBarTest, KeysTurnPagesByTheListsRule) {
  PagingBar bar(PagingBar::Style::numbered);
  QSignalSpy spy(&bar, &PagingBar::pageRequested);
  bar.present({.page = 1, .totalPages = 4, .hasPrevious = true, .hasNext = true}, u"90 categorías"_s);
  const auto press = [&](Qt::Key key, bool enabled = true, bool withPageKeys = true) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    return bar.handleKey(&event, enabled, withPageKeys);
  };
  EXPECT_TRUE(press(Qt::Key_End));
  EXPECT_TRUE(press(Qt::Key_Left));
  // Without page keys, Home is left unhandled for others to use.
  EXPECT_FALSE(press(Qt::Key_Home, true, false));
  // A disabled list still consumes the arrow but requests nothing, so only End (3) and Left (1 - 1
  // = 0) reach the spy.
  EXPECT_TRUE(press(Qt::Key_Right, false));
  EXPECT_FALSE(press(Qt::Key_A));
  EXPECT_EQ(requested(spy), (QList<int>{3, 0}));
}

}  // namespace
}  // namespace tallora
