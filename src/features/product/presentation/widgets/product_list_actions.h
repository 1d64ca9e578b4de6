#pragma once

#include "features/product/domain/entities/product.h"

#include <functional>

namespace tallora {

// What the list views hand back to the products page.
struct ProductListActions {
  std::function<void()> refresh;
  std::function<void()> retry;
  std::function<void()> clearSearch;
  std::function<void(const ProductSummary&)> open;
  std::function<void(const ProductSummary&)> edit;
  std::function<void(const ProductSummary&)> remove;
  std::function<void(int)> goToPage;
};

}  // namespace tallora
