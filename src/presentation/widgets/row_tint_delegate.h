#pragma once

#include <QStyledItemDelegate>

namespace tallora {

// Lays an item's own background brush (Qt::BackgroundRole, a translucent tint)
// over the styled item: a view whose style sheet has an "::item" rule paints
// its rows from the sheet and drops that brush, so a picked row never showed
// its tint.
class RowTintDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tallora
