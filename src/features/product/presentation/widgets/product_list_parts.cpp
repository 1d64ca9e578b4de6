/*
 * Turns a product's price and kind and the state's paging numbers into the short texts the list
 * views show, and builds the refresh bar they share.
 */
#include "features/product/presentation/widgets/product_list_parts.h"

#include "core/money/money_text.h"
#include "features/product/presentation/state/products_state.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/load_state_view.h"

#include <QProgressBar>

namespace tallora::product_list {

QString priceText(double price) { return MoneyText::plain(price, MoneyText::Sign::afterSymbol); }

QString typeLabel(const ProductSummary& product) {
  return product.service ? QStringLiteral("Servicio") : QStringLiteral("Producto");
}

QString rangeText(const ProductsState& s) {
  if (s.totalElements == 0) return QStringLiteral("0 productos");
  // Pages count from 0: page 1 of size 25 holding 25 elements gives 26 and 50. An empty page of a
  // non-empty list gives "0-0 de 73".
  const int start = s.numberOfElements > 0 ? s.page * s.size + 1 : 0;
  const int end = s.numberOfElements > 0 ? s.page * s.size + s.numberOfElements : 0;
  return QStringLiteral("%1-%2 de %3").arg(start).arg(end).arg(s.totalElements);
}

QProgressBar* refreshBar(QWidget* parent) {
  QProgressBar* bar = LoadStateView::busyLine(parent);
  bar->setObjectName(QStringLiteral("ProductsRefreshBar"));
  bar->hide();
  return bar;
}

}  // namespace tallora::product_list
