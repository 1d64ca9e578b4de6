#pragma once

#include "features/product/domain/entities/product.h"

#include <QString>

class QProgressBar;
class QWidget;

namespace tallora {

struct ProductsState;

// What the products list views share: texts, tones and the refresh bar.
namespace product_list {

inline constexpr char16_t kServiceGlyph = 0xe8f9;

// The price in MoneyText's plain form, the minus after the dollar sign:
// 1234.567 gives "$1234.57", -5 gives "$-5.00".
QString priceText(double price);
QString typeLabel(const ProductSummary& product);
// "0 productos", or "26-50 de 73".
QString rangeText(const ProductsState& state);
// The thin accent bar shown above a list while it refreshes; hidden at first.
QProgressBar* refreshBar(QWidget* parent);

}  // namespace product_list
}  // namespace tallora
