/*
 * Builds each new page state as a full copy in which the fields present in the patch replace the
 * old ones, leaving the source state untouched.
 */
#include "features/categories/presentation/state/categories_state.h"

namespace tallora {

CategoriesState CategoriesState::copyWith(const Patch& patch) const {
  CategoriesState next = *this;
  if (patch.categories) next.categories = *patch.categories;
  if (patch.currentPage) next.currentPage = *patch.currentPage;
  if (patch.pageSize) next.pageSize = *patch.pageSize;
  if (patch.totalPages) next.totalPages = *patch.totalPages;
  if (patch.totalElements) next.totalElements = *patch.totalElements;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isRefreshing) next.isRefreshing = *patch.isRefreshing;
  if (patch.isMutating) next.isMutating = *patch.isMutating;
  // clearError wins even when the same patch also carries an error.
  next.error = patch.clearError ? nullptr : patch.error;
  return next;
}

}  // namespace tallora
