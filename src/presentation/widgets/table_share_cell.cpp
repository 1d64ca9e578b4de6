/*
 * Lines up the columns of rows that are separate box layouts. cellsOf picks out each row's share
 * cells, wholeWidthOf measures them recursively through nested layouts, and fitShareColumns takes
 * the widest need per column, hides columns that do not fit and gives every cell of a column the
 * same minimum width.
 */
#include "presentation/widgets/table_share_cell.h"

#include "presentation/widgets/elided_label.h"

#include <algorithm>

namespace tallora {
namespace {

QList<QWidget*> cellsOf(QBoxLayout* row) {
  QList<QWidget*> cells;
  for (int i = 0; i < row->count(); ++i) {
    QWidget* cell = row->itemAt(i)->widget();
    // The Ignored policy, set by addShareCell, marks a share cell. Hidden cells count too, so a
    // column keeps its index after being dropped.
    if (cell && cell->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) cells << cell;
  }
  return cells;
}

int horizontalMargins(const QMargins& margins) { return margins.left() + margins.right(); }

}  // namespace

int wholeWidthOf(const QWidget* widget) {
  // Measured from the full text, since the label may be showing a shortened one.
  if (const auto* elided = qobject_cast<const ElidedLabel*>(widget)) {
    return elided->fontMetrics().horizontalAdvance(elided->fullText()) + horizontalMargins(elided->contentsMargins()) +
           2 * elided->margin() + 1;
  }
  if (!widget->layout()) return std::max(widget->sizeHint().width(), widget->minimumSizeHint().width());
  return wholeWidthOf(widget->layout()) + horizontalMargins(widget->contentsMargins());
}

int wholeWidthOf(QLayoutItem* item) {
  // Inside a layout a hidden widget takes no room; only the widget overload measures it
  // regardless.
  if (QWidget* widget = item->widget()) return widget->isHidden() ? 0 : wholeWidthOf(widget);
  if (QLayout* layout = item->layout()) {
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    const bool across = box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
    int width = 0;
    int shown = 0;
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem* child = layout->itemAt(i);
      // Spacers report themselves empty as well, so they are let through explicitly.
      if (child->isEmpty() && !child->spacerItem()) continue;
      const int needs = child->spacerItem() ? child->minimumSize().width() : wholeWidthOf(child);
      // Side by side the widths add up; in any other layout the widest child decides.
      width = across ? width + needs : std::max(width, needs);
      if (!child->spacerItem()) ++shown;
    }
    // Three shown children with spacing 8 add 16.
    if (across && shown > 1) width += layout->spacing() * (shown - 1);
    return width + horizontalMargins(layout->contentsMargins());
  }
  return item->minimumSize().width();
}

void fitShareColumns(const QList<QBoxLayout*>& rows, const QList<int>& dropOrder, int width) {
  if (rows.isEmpty()) return;
  QList<QList<QWidget*>> table;
  QList<int> needs;
  for (QBoxLayout* row : rows) {
    table << cellsOf(row);
    for (qsizetype column = 0; column < table.last().size(); ++column) {
      // A dropped cell is measured as it would show.
      const int need = wholeWidthOf(table.last()[column]);
      if (column < needs.size()) {
        needs[column] = std::max(needs[column], need);
      } else {
        needs << need;
      }
    }
  }
  // What a row holds besides its share cells: margins, spacing, fixed widgets.
  QBoxLayout* first = rows.first();
  int besides = horizontalMargins(first->contentsMargins());
  int items = 0;
  for (int i = 0; i < first->count(); ++i) {
    QLayoutItem* item = first->itemAt(i);
    ++items;
    if (item->widget() && table.first().contains(item->widget())) continue;
    besides += item->spacerItem() ? item->sizeHint().width() : std::max(item->sizeHint().width(), item->minimumSize().width());
  }
  besides += first->spacing() * std::max(0, items - 1);
  QList<bool> shown(needs.size(), true);
  int total = besides;
  for (const int need : needs) total += need;
  for (const int column : dropOrder) {
    if (total <= width) break;
    if (column < 0 || column >= needs.size()) continue;
    shown[column] = false;
    // A dropped column frees its spacing too. With 40 besides, needs of 100, 60 and 50, spacing 8
    // and a width of 230, the total of 250 falls to 192 once the last column goes.
    total -= needs[column] + first->spacing();
  }
  for (const QList<QWidget*>& cells : table) {
    for (qsizetype column = 0; column < cells.size() && column < needs.size(); ++column) {
      // The cells' size hints are ignored, so this minimum is what protects their text.
      cells[column]->setMinimumWidth(needs[column]);
      // isHidden reads the cell's own flag; isVisible would also be false while a parent is not
      // shown.
      if (cells[column]->isHidden() == shown[column]) cells[column]->setVisible(shown[column]);
    }
  }
}

}  // namespace tallora
