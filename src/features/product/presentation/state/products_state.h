#pragma once

#include "features/product/domain/entities/product.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tallora {

// One page of one establishment's products, with the search, the paging
// numbers, five activity flags and the last list and mutation failures.
struct ProductsState {
  QList<ProductSummary> products;
  std::optional<QString> establishmentId;
  // Trimmed, never blank.
  std::optional<QString> search;
  int page = 0;
  int size = 25;
  int totalElements = 0;
  int totalPages = 0;
  int numberOfElements = 0;
  bool first = true;
  bool last = true;
  bool isLoading = false;
  bool isRefreshing = false;
  bool isChangingPage = false;
  bool isCreating = false;
  bool isDeleting = false;
  std::optional<QString> error;
  std::optional<QString> errorCode;
  std::optional<QString> mutationError;
  std::optional<QString> mutationErrorCode;
  QMap<QString, QString> fieldErrors;

  struct Patch {
    std::optional<QList<ProductSummary>> products;
    std::optional<QString> establishmentId;
    std::optional<QString> search;
    std::optional<int> page;
    std::optional<int> size;
    std::optional<int> totalElements;
    std::optional<int> totalPages;
    std::optional<int> numberOfElements;
    std::optional<bool> first;
    std::optional<bool> last;
    std::optional<bool> isLoading;
    std::optional<bool> isRefreshing;
    std::optional<bool> isChangingPage;
    std::optional<bool> isCreating;
    std::optional<bool> isDeleting;
    std::optional<QString> error;
    std::optional<QString> errorCode;
    std::optional<QString> mutationError;
    std::optional<QString> mutationErrorCode;
    std::optional<QMap<QString, QString>> fieldErrors;
    bool clearError = false;
    bool clearErrorCode = false;
    bool clearMutationError = false;
    bool clearMutationErrorCode = false;
    bool clearFieldErrors = false;
    bool clearSearch = false;
  };
  // Fields not given keep their values, errors included; a clear flag wins
  // over a value. The establishment cannot be cleared.
  ProductsState copyWith(const Patch& patch) const;

  bool isBusy() const { return isLoading || isRefreshing || isChangingPage || isCreating || isDeleting; }
  bool hasItems() const { return !products.isEmpty(); }
  bool hasError() const { return error && !error->trimmed().isEmpty(); }
  bool canGoPrevious() const { return !first && page > 0; }
  bool canGoNext() const { return !last && page + 1 < totalPages; }
};

}  // namespace tallora
