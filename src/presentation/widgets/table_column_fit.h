#pragma once

#include <QList>

#include <functional>

class QTableView;

namespace tallora {

// How a table shares its width among its columns.
struct TableColumnFit {
  // Each column's share of the width left once every shown column has what
  // it needs; a column with no share keeps exactly what it needs.
  QList<int> shares;
  // The columns a table can do without, least needed first: while the others
  // do not fit whole, the next one is dropped (hidden) rather than cutting text.
  QList<int> dropOrder;
  // What a column needs when its cells are widgets or it has a width of its
  // own (-1: its widest cell's text or its caption, `columnNeeds`).
  std::function<int(int column)> needs;
};

// The width `table`'s column needs to show its caption and every row's cell
// whole, as its item delegate draws them.
int columnNeeds(const QTableView* table, int column);

// Sizes `table`'s columns to its viewport by `fit`: each column whole, the
// least needed dropped where they cannot all be, the spare width shared out.
// When even the columns that stay do not fit, the first one (a row's name)
// gives up what is missing.
void fitTableColumns(QTableView* table, const TableColumnFit& fit);

}  // namespace tallora
