#pragma once

#include "features/categories/domain/entities/category.h"

#include <QList>

#include <exception>
#include <optional>

namespace tallora {

// The one loaded page of categories, with its paging numbers and the last
// failure exactly as it was thrown.
struct CategoriesState {
  QList<Category> categories;
  int currentPage = 0;
  int pageSize = 25;
  int totalPages = 0;
  int totalElements = 0;
  bool isLoading = false;
  // Set by no operation; screens read it with the other two flags.
  bool isRefreshing = false;
  bool isMutating = false;
  std::exception_ptr error;

  struct Patch {
    std::optional<QList<Category>> categories;
    std::optional<int> currentPage;
    std::optional<int> pageSize;
    std::optional<int> totalPages;
    std::optional<int> totalElements;
    std::optional<bool> isLoading;
    std::optional<bool> isRefreshing;
    std::optional<bool> isMutating;
    std::exception_ptr error;
    bool clearError = false;
  };
  // Unlike the other fields, the error is not kept: the copy has the error of
  // the patch (none unless given), so any change without one drops it.
  CategoriesState copyWith(const Patch& patch) const;

  bool hasItems() const { return !categories.isEmpty(); }

  bool operator==(const CategoriesState&) const = default;
};

}  // namespace tallora
