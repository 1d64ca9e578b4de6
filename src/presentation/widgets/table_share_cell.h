#pragma once

#include <QBoxLayout>
#include <QList>
#include <QWidget>

#include <algorithm>

namespace tallora {

// Adds `cell` to a table row as a column of `share` parts of the row's width.
// The cell's own size hint is ignored, so the header's captions and every
// row's cells split the width alike and stay under one another, whatever
// each holds (a badge, a short code, a long name).
inline void addShareCell(QBoxLayout* row, QWidget* cell, int share) {
  cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
  row->addWidget(cell, share);
}

// Gives every cell of a column the least width the widest of them needs, so a
// cell too wide for its share (a long badge) widens its whole column instead
// of being cut or pushing its own row's later cells out from under the
// captions. `rows` are the header's and the rows' layouts, cells added with
// addShareCell.
inline void alignShareColumns(const QList<QBoxLayout*>& rows) {
  const auto cellsOf = [](QBoxLayout* row) {
    QList<QWidget*> cells;
    for (int i = 0; i < row->count(); ++i) {
      QWidget* cell = row->itemAt(i)->widget();
      if (cell && cell->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) cells << cell;
    }
    return cells;
  };
  QList<QList<QWidget*>> table;
  QList<int> least;
  for (QBoxLayout* row : rows) {
    table << cellsOf(row);
    for (qsizetype column = 0; column < table.last().size(); ++column) {
      const int needs = table.last()[column]->minimumSizeHint().width();
      if (column < least.size()) {
        least[column] = std::max(least[column], needs);
      } else {
        least << needs;
      }
    }
  }
  for (const QList<QWidget*>& cells : table) {
    for (qsizetype column = 0; column < cells.size(); ++column) cells[column]->setMinimumWidth(least[column]);
  }
}

}  // namespace tallora
