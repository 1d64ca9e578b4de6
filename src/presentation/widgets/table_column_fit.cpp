/*
 * Fits table columns to the viewport in passes: measure what each needs, drop columns in dropOrder
 * until the rest fit, share out the spare width, then apply visibility and widths. columnNeeds
 * does the measuring unless the fit's own needs function gives a value of 0 or more.
 */
#include "presentation/widgets/table_column_fit.h"

#include <QAbstractItemModel>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace tallora {

int columnNeeds(const QTableView* table, int column) {
  // A caption measured before the header takes its style sheet is too narrow.
  table->horizontalHeader()->ensurePolished();
  table->ensurePolished();
  int needs = table->horizontalHeader()->sectionSizeHint(column);
  QStyleOptionViewItem option;
  option.initFrom(table);
  option.widget = table;
  option.font = table->font();
  option.decorationSize = table->iconSize().isValid() ? table->iconSize() : QSize(16, 16);
  option.features = QStyleOptionViewItem::HasDisplay;
  const QAbstractItemModel* model = table->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    // Hidden rows do not widen a column.
    if (table->isRowHidden(row)) continue;
    const QModelIndex index = model->index(row, column);
    needs = std::max(needs, table->itemDelegateForIndex(index)->sizeHint(option, index).width());
  }
  return needs;
}

void fitTableColumns(QTableView* table, const TableColumnFit& fit) {
  const int count = table->model() ? table->model()->columnCount() : 0;
  if (count == 0) return;
  QList<int> needs(count, 0);
  for (int column = 0; column < count; ++column) {
    // A hidden column's caption measures nothing: each is measured as shown.
    if (table->isColumnHidden(column)) table->setColumnHidden(column, false);
    const int own = fit.needs ? fit.needs(column) : -1;
    needs[column] = own >= 0 ? own : columnNeeds(table, column);
  }
  const int available = std::max(0, table->viewport()->width());
  QList<bool> shown(count, true);
  int total = 0;
  for (const int need : needs) total += need;
  for (const int column : fit.dropOrder) {
    // With needs of 100, 80 and 60 in 200 pixels, the total of 240 is too much; dropping the last
    // column leaves 180 and a spare 20.
    if (total <= available) break;
    if (column < 0 || column >= count) continue;
    shown[column] = false;
    total -= needs[column];
  }
  int shareTotal = 0;
  for (int column = 0; column < count; ++column) {
    // A column beyond the end of shares counts as 0.
    if (shown[column]) shareTotal += fit.shares.value(column);
  }
  QList<int> widths = needs;
  const int spare = available - total;
  if (spare < 0) {
    widths[0] = std::max(0, widths[0] + spare);
  } else if (shareTotal > 0) {
    int given = 0;
    int last = -1;
    for (int column = 0; column < count; ++column) {
      if (!shown[column] || fit.shares.value(column) == 0) continue;
      // Integer division rounds down: a spare 20 with shares 1 and 2 gives 6 and 13, and the
      // missing pixel goes to the last sharing column.
      const int extra = spare * fit.shares.value(column) / shareTotal;
      widths[column] += extra;
      given += extra;
      last = column;
    }
    // last is set here, since a positive shareTotal needs a shown column with a share.
    widths[last] += spare - given;  // what rounding left over
  }
  for (int column = 0; column < count; ++column) {
    // Hidden equal to shown means the state is wrong; columns already right are left untouched.
    if (table->isColumnHidden(column) == shown[column]) table->setColumnHidden(column, !shown[column]);
    if (shown[column] && table->columnWidth(column) != widths[column]) table->setColumnWidth(column, widths[column]);
  }
}

}  // namespace tallora
