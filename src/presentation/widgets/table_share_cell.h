#pragma once

#include <QBoxLayout>
#include <QList>
#include <QWidget>

namespace tallora {

// Adds `cell` to a table row as a column of `share` parts of the row's width.
// The cell's own size hint is ignored, so the header's captions and every
// row's cells split the width alike and stay under one another, whatever
// each holds (a badge, a short code, a long name).
inline void addShareCell(QBoxLayout* row, QWidget* cell, int share) {
  cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
  row->addWidget(cell, share);
}

// Fits the columns of a table of share cells to `width`: every cell of a
// column gets the least width the widest of them needs to show its text
// whole (a long name, a badge), so the columns stay under their captions and
// nothing is cut; where they cannot all be whole, the columns of `dropOrder`
// (least needed first) are hidden in every row, one by one, until the others
// are. `rows` are the header's and the rows' layouts, cells added with
// addShareCell; a column is its cells' place in each row.
void fitShareColumns(const QList<QBoxLayout*>& rows, const QList<int>& dropOrder, int width);

// What `item` (or `widget`, shown or not) needs to show every text in it
// whole on one line.
int wholeWidthOf(QLayoutItem* item);
int wholeWidthOf(const QWidget* widget);

}  // namespace tallora
