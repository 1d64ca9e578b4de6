/*
 * Produces updated copies of the establishments state and resolves the selected id to its
 * establishment. The selection is stored as an id alone, so it stays valid when the list is
 * replaced and is looked up again on each call.
 */
#include "features/taxpayer/presentation/state/establishments_state.h"

namespace tallora {

EstablishmentsState EstablishmentsState::copyWith(const Patch& patch) const {
  EstablishmentsState next = *this;
  if (patch.establishments) next.establishments = *patch.establishments;
  if (patch.selectedEstablishmentId) next.selectedEstablishmentId = patch.selectedEstablishmentId;
  // Runs after the assignment above, so clearing wins over a new id in the same patch.
  if (patch.clearSelection) next.selectedEstablishmentId.reset();
  if (patch.page) next.page = *patch.page;
  if (patch.size) next.size = *patch.size;
  if (patch.totalElements) next.totalElements = *patch.totalElements;
  if (patch.totalPages) next.totalPages = *patch.totalPages;
  if (patch.first) next.first = *patch.first;
  if (patch.last) next.last = *patch.last;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isLoadingMore) next.isLoadingMore = *patch.isLoadingMore;
  if (patch.isRefreshing) next.isRefreshing = *patch.isRefreshing;
  if (patch.errorMessage) next.errorMessage = patch.errorMessage;
  if (patch.clearError) next.errorMessage.reset();
  return next;
}

std::optional<Establishment> EstablishmentsState::selectedEstablishment() const {
  if (!selectedEstablishmentId) return std::nullopt;
  for (const Establishment& establishment : establishments) {
    if (establishment.id == *selectedEstablishmentId) return establishment;
  }
  // An id can be selected while its establishment is not in the loaded list; callers then get
  // none, the same as with no selection.
  return std::nullopt;
}

}  // namespace tallora
