#pragma once

#include "features/product/domain/entities/product.h"

#include <QMap>
#include <QString>

#include <optional>

namespace tallora {

// The one product the detail page shows, with its read and update progress.
struct ProductDetailState {
  std::optional<Product> product;
  // The product the state is for (trimmed).
  std::optional<QString> productId;
  bool isLoading = false;
  bool isRefreshing = false;
  bool isUpdating = false;
  std::optional<QString> error;
  std::optional<QString> errorCode;
  std::optional<QString> mutationError;
  std::optional<QString> mutationErrorCode;
  QMap<QString, QString> fieldErrors;

  struct Patch {
    std::optional<Product> product;
    std::optional<QString> productId;
    std::optional<bool> isLoading;
    std::optional<bool> isRefreshing;
    std::optional<bool> isUpdating;
    std::optional<QString> error;
    std::optional<QString> errorCode;
    std::optional<QString> mutationError;
    std::optional<QString> mutationErrorCode;
    std::optional<QMap<QString, QString>> fieldErrors;
    bool clearProduct = false;
    bool clearError = false;
    bool clearErrorCode = false;
    bool clearMutationError = false;
    bool clearMutationErrorCode = false;
    bool clearFieldErrors = false;
  };
  // Fields not given keep their values; a clear flag wins over a value. The
  // product id cannot be cleared.
  ProductDetailState copyWith(const Patch& patch) const;

  bool isBusy() const { return isLoading || isRefreshing || isUpdating; }
};

}  // namespace tallora
