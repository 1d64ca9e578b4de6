#pragma once

#include <optional>

class QKeyEvent;

namespace tallora::PagingKeys {

// The keyboard rule of every paged list: ← and Page Up go to the previous
// page, → and Page Down to the next, Home to the first and End to the last.
// Keys are left alone while a text field has focus (they edit the text) or
// with modifiers other than the keypad's; a list whose actions are disabled
// or that is loading turns no page but still takes its paging keys.

// Where a list stands.
struct Position {
  int page = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;
  // False while actions are disabled or a load runs.
  bool canPage = false;
};

// What a key means to a paged list: not a paging key, or a paging key with
// the page it asks for (none when there is nowhere to go).
struct Outcome {
  bool handled = false;
  std::optional<int> target;
};

// `withPageKeys` false leaves Page Up, Page Down, Home and End to the list
// (a table that scrolls with them), so only the arrows turn pages.
Outcome read(const QKeyEvent* event, const Position& at, bool withPageKeys = true);

// A text field (line, text or spin box) has the keyboard focus.
bool isEditingText();

}  // namespace tallora::PagingKeys
