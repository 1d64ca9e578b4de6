/*
 * Produces updated copies of the emission points state and looks up the error of a single form
 * field. The current state is never changed in place: a caller fills in just the patch members it
 * wants to alter and stores the returned value.
 */
#include "features/taxpayer/presentation/state/emission_points_state.h"

namespace tallora {

EmissionPointsState EmissionPointsState::copyWith(const Patch& patch) const {
  EmissionPointsState next = *this;
  if (patch.emissionPoints) next.emissionPoints = *patch.emissionPoints;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isLoadingMore) next.isLoadingMore = *patch.isLoadingMore;
  if (patch.isCreating) next.isCreating = *patch.isCreating;
  if (patch.isUpdating) next.isUpdating = *patch.isUpdating;
  if (patch.errorMessage) next.errorMessage = patch.errorMessage;
  // Each clear flag is applied after its message, so a patch carrying both ends with no message.
  if (patch.clearError) next.errorMessage.reset();
  if (patch.creationErrorMessage) next.creationErrorMessage = patch.creationErrorMessage;
  if (patch.clearCreationError) next.creationErrorMessage.reset();
  if (patch.updateErrorMessage) next.updateErrorMessage = patch.updateErrorMessage;
  if (patch.clearUpdateError) next.updateErrorMessage.reset();
  // The map is replaced whole, not merged; passing an empty map is how old field errors are
  // removed.
  if (patch.fieldErrors) next.fieldErrors = *patch.fieldErrors;
  if (patch.page) next.page = *patch.page;
  if (patch.size) next.size = *patch.size;
  if (patch.totalElements) next.totalElements = *patch.totalElements;
  if (patch.totalPages) next.totalPages = *patch.totalPages;
  if (patch.first) next.first = *patch.first;
  if (patch.last) next.last = *patch.last;
  return next;
}

std::optional<QString> EmissionPointsState::fieldError(const QString& field) const {
  const auto it = fieldErrors.constFind(field);
  // A missing key gives none, while a key stored with empty text still counts as an error.
  if (it == fieldErrors.cend()) return std::nullopt;
  return *it;
}

}  // namespace tallora
