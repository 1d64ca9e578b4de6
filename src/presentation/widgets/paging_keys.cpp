/*
 * Reads a key event against a list's position and returns what it means, turning no page itself.
 * Modifiers and text focus are ruled out first; after that a paging key counts as handled even
 * when it gets no target.
 */
#include "presentation/widgets/paging_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tallora::PagingKeys {

bool isEditingText() {
  QWidget* focus = QApplication::focusWidget();
  return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
         qobject_cast<QAbstractSpinBox*>(focus);
}

Outcome read(const QKeyEvent* event, const Position& at, bool withPageKeys) {
  if (event->modifiers() & ~Qt::KeypadModifier || isEditingText()) return {};
  const int key = event->key();
  // This is -1 for an empty list, which `able` keeps from becoming a target.
  const int lastPage = at.totalPages - 1;
  const bool able = at.canPage && at.totalPages >= 1;
  Outcome outcome{.handled = true};
  if (key == Qt::Key_Left || (withPageKeys && key == Qt::Key_PageUp)) {
    // Flag and number must both allow the step, so page 0 stays put even when `first` is false.
    if (able && !at.first && at.page >= 1) outcome.target = at.page - 1;
  } else if (key == Qt::Key_Right || (withPageKeys && key == Qt::Key_PageDown)) {
    if (able && !at.last && at.page < lastPage) outcome.target = at.page + 1;
  } else if (withPageKeys && key == Qt::Key_Home) {
    if (able && at.page != 0) outcome.target = 0;
  } else if (withPageKeys && key == Qt::Key_End) {
    if (able && at.page != lastPage) outcome.target = lastPage;
  } else {
    outcome.handled = false;
  }
  return outcome;
}

}  // namespace tallora::PagingKeys
