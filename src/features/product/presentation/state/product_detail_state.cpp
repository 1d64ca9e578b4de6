/*
 * Builds the next detail state from a copy of the current one: given values are laid over it
 * first, then the clear flags are applied. The current state is left untouched.
 */
#include "features/product/presentation/state/product_detail_state.h"

namespace tallora {

ProductDetailState ProductDetailState::copyWith(const Patch& patch) const {
  ProductDetailState next = *this;
  // An empty optional means "not given", so it cannot also mean "set to nothing"; that is what the
  // clear flags are for.
  if (patch.product) next.product = patch.product;
  if (patch.productId) next.productId = patch.productId;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isRefreshing) next.isRefreshing = *patch.isRefreshing;
  if (patch.isUpdating) next.isUpdating = *patch.isUpdating;
  if (patch.error) next.error = patch.error;
  if (patch.errorCode) next.errorCode = patch.errorCode;
  if (patch.mutationError) next.mutationError = patch.mutationError;
  if (patch.mutationErrorCode) next.mutationErrorCode = patch.mutationErrorCode;
  if (patch.fieldErrors) next.fieldErrors = *patch.fieldErrors;
  // The clears must stay below the assignments: a patch with both a new error and clearError ends
  // with no error.
  if (patch.clearProduct) next.product.reset();
  if (patch.clearError) next.error.reset();
  if (patch.clearErrorCode) next.errorCode.reset();
  if (patch.clearMutationError) next.mutationError.reset();
  if (patch.clearMutationErrorCode) next.mutationErrorCode.reset();
  if (patch.clearFieldErrors) next.fieldErrors.clear();
  return next;
}

}  // namespace tallora
