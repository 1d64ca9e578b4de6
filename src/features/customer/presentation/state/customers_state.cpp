/*
 * Derives the next list state from the current one and a patch, leaving the current one unchanged.
 */
#include "features/customer/presentation/state/customers_state.h"

namespace tallora {

CustomersState CustomersState::copyWith(const Patch& p) const {
  CustomersState next = *this;
  // Each test asks whether the patch holds a value, not what the value is: isLoading given as
  // false lowers the flag, while isLoading left out keeps it.
  if (p.customers) next.customers = *p.customers;
  if (p.page) next.page = *p.page;
  if (p.size) next.size = *p.size;
  if (p.totalElements) next.totalElements = *p.totalElements;
  if (p.totalPages) next.totalPages = *p.totalPages;
  if (p.first) next.first = *p.first;
  if (p.last) next.last = *p.last;
  if (p.numberOfElements) next.numberOfElements = *p.numberOfElements;
  if (p.search) next.search = *p.search;
  if (p.isLoading) next.isLoading = *p.isLoading;
  if (p.isRefreshing) next.isRefreshing = *p.isRefreshing;
  if (p.isChangingPage) next.isChangingPage = *p.isChangingPage;
  if (p.isCreating) next.isCreating = *p.isCreating;
  if (p.isUpdating) next.isUpdating = *p.isUpdating;
  if (p.isDeleting) next.isDeleting = *p.isDeleting;
  if (p.isLookingUpSri) next.isLookingUpSri = *p.isLookingUpSri;
  // An absent value means "keep", so emptying an optional member needs its own clear flag.
  if (p.clearSriLookup) {
    next.sriLookup.reset();
  } else if (p.sriLookup) {
    next.sriLookup = p.sriLookup;
  }
  if (p.clearSriLookupError) {
    next.sriLookupError.reset();
  } else if (p.sriLookupError) {
    next.sriLookupError = p.sriLookupError;
  }
  if (p.clearLoadError) {
    next.loadError.reset();
  } else if (p.loadError) {
    next.loadError = p.loadError;
  }
  if (p.clearMutationError) {
    next.mutationError.reset();
  } else if (p.mutationError) {
    next.mutationError = p.mutationError;
  }
  // There is no clear flag here: an empty map removes the old field errors, and clearing
  // mutationError alone leaves them.
  if (p.fieldErrors) next.fieldErrors = *p.fieldErrors;
  return next;
}

}  // namespace tallora
