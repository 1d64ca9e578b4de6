/*
 * Paints the item as usual, then fills its whole rectangle with the background brush, so an opaque
 * brush would cover the text.
 */
#include "presentation/widgets/row_tint_delegate.h"

#include <QBrush>
#include <QPainter>

namespace tallora {

void RowTintDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const QVariant background = index.data(Qt::BackgroundRole);
  if (background.canConvert<QBrush>()) painter->fillRect(option.rect, background.value<QBrush>());
}

}  // namespace tallora
