/*
 * Produces the next list state from a copy of the current one, in two passes: given values first,
 * clear flags second. Nothing is derived or checked, so a patch with new products keeps the old
 * page and totals unless it carries those as well.
 */
#include "features/product/presentation/state/products_state.h"

namespace tallora {

ProductsState ProductsState::copyWith(const Patch& patch) const {
  ProductsState next = *this;
  if (patch.products) next.products = *patch.products;
  // Members that are optional in the state take the patch's optional whole; the plain ones are
  // dereferenced after the test.
  if (patch.establishmentId) next.establishmentId = patch.establishmentId;
  if (patch.search) next.search = patch.search;
  if (patch.page) next.page = *patch.page;
  if (patch.size) next.size = *patch.size;
  if (patch.totalElements) next.totalElements = *patch.totalElements;
  if (patch.totalPages) next.totalPages = *patch.totalPages;
  if (patch.numberOfElements) next.numberOfElements = *patch.numberOfElements;
  if (patch.first) next.first = *patch.first;
  if (patch.last) next.last = *patch.last;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isRefreshing) next.isRefreshing = *patch.isRefreshing;
  if (patch.isChangingPage) next.isChangingPage = *patch.isChangingPage;
  if (patch.isCreating) next.isCreating = *patch.isCreating;
  if (patch.isDeleting) next.isDeleting = *patch.isDeleting;
  if (patch.error) next.error = patch.error;
  if (patch.errorCode) next.errorCode = patch.errorCode;
  if (patch.mutationError) next.mutationError = patch.mutationError;
  if (patch.mutationErrorCode) next.mutationErrorCode = patch.mutationErrorCode;
  if (patch.fieldErrors) next.fieldErrors = *patch.fieldErrors;
  // Run last so that a clear beats a value in the same patch: search "abc" together with
  // clearSearch leaves no search.
  if (patch.clearError) next.error.reset();
  if (patch.clearErrorCode) next.errorCode.reset();
  if (patch.clearMutationError) next.mutationError.reset();
  if (patch.clearMutationErrorCode) next.mutationErrorCode.reset();
  if (patch.clearFieldErrors) next.fieldErrors.clear();
  if (patch.clearSearch) next.search.reset();
  return next;
}

}  // namespace tallora
