/*
 * Checks how a key press becomes a page request for a paged list. Each table row hands
 * PagingKeys::read a key event, a list position and whether the page keys count, then compares
 * whether the key was handled and which zero-based page it asks for. A second test focuses a line
 * edit and expects the same reader to leave the key alone.
 */
#include "presentation/widgets/paging_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

struct PagingKeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  PagingKeys::Position at;
  bool withPageKeys;
  bool handled;
  // Empty both for a key that is not handled and for one that is taken but turns nothing, so
  // handled must be checked too. Right on the last page (index 3 of 4) is handled with no target,
  // while ctrl+right is not handled at all.
  std::optional<int> target;
};

// Page 2 of 4 (index 1), free to turn.
constexpr PagingKeys::Position kMiddle{.page = 1, .totalPages = 4, .first = false, .last = false, .canPage = true};
constexpr PagingKeys::Position kFirst{.page = 0, .totalPages = 4, .first = true, .last = false, .canPage = true};
constexpr PagingKeys::Position kLast{.page = 3, .totalPages = 4, .first = false, .last = true, .canPage = true};
// Differs from kMiddle in canPage alone, so the missing target can come from nothing else.
constexpr PagingKeys::Position kLoading{.page = 1, .totalPages = 4, .first = false, .last = false, .canPage = false};

TEST(PagingKeysTest, EachKeyAsksForItsPageOnlyWhereTheListCanTurn) {
  const std::vector<PagingKeyCase> cases{
      {"left", Qt::Key_Left, Qt::NoModifier, kMiddle, true, true, 0},
      {"page up", Qt::Key_PageUp, Qt::NoModifier, kMiddle, true, true, 0},
      {"right", Qt::Key_Right, Qt::NoModifier, kMiddle, true, true, 2},
      {"page down", Qt::Key_PageDown, Qt::NoModifier, kMiddle, true, true, 2},
      {"home", Qt::Key_Home, Qt::NoModifier, kMiddle, true, true, 0},
      {"end", Qt::Key_End, Qt::NoModifier, kMiddle, true, true, 3},
      {"left on the first page", Qt::Key_Left, Qt::NoModifier, kFirst, true, true, std::nullopt},
      {"home on the first page", Qt::Key_Home, Qt::NoModifier, kFirst, true, true, std::nullopt},
      {"right on the last page", Qt::Key_Right, Qt::NoModifier, kLast, true, true, std::nullopt},
      {"end on the last page", Qt::Key_End, Qt::NoModifier, kLast, true, true, std::nullopt},
      {"right while loading", Qt::Key_Right, Qt::NoModifier, kLoading, true, true, std::nullopt},
      {"keypad arrow", Qt::Key_Right, Qt::KeypadModifier, kMiddle, true, true, 2},
      {"ctrl+right", Qt::Key_Right, Qt::ControlModifier, kMiddle, true, false, std::nullopt},
      {"another key", Qt::Key_A, Qt::NoModifier, kMiddle, true, false, std::nullopt},
      {"page down left to a scrolling table", Qt::Key_PageDown, Qt::NoModifier, kMiddle, false, false, std::nullopt},
      {"arrows still page there", Qt::Key_Left, Qt::NoModifier, kMiddle, false, true, 0},
  };
  for (const PagingKeyCase& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    const PagingKeys::Outcome outcome = PagingKeys::read(&event, c.at, c.withPageKeys);
    EXPECT_EQ(outcome.handled, c.handled) << c.name;
    EXPECT_EQ(outcome.target, c.target) << c.name;
  }
}

TEST(PagingKeysTest, KeysBelongToAFocusedTextField) {
  QLineEdit field;
  field.show();
  // A widget gets the application's focus only while its window is active, so the window is
  // activated and awaited before setFocus.
  QApplication::setActiveWindow(&field);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  field.setFocus();
  ASSERT_TRUE(PagingKeys::isEditingText());
  const QKeyEvent event(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  // The table above expects page 2 for this key at this position, so the focused field alone makes
  // the difference.
  EXPECT_FALSE(PagingKeys::read(&event, kMiddle).handled);
}

}  // namespace
}  // namespace tallora
