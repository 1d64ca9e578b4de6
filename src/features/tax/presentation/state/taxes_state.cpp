/*
 * Derives a new state from the current one and a patch, leaving the current one untouched, and
 * looks up the message of a form field.
 */
#include "features/tax/presentation/state/taxes_state.h"

namespace tallora {

TaxesState TaxesState::copyWith(const Patch& patch) const {
  TaxesState next = *this;
  if (patch.taxes) next.taxes = *patch.taxes;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isRefreshing) next.isRefreshing = *patch.isRefreshing;
  if (patch.isCreating) next.isCreating = *patch.isCreating;
  if (patch.isUpdating) next.isUpdating = *patch.isUpdating;
  // An empty optional in the patch means "keep", so a message cannot be removed this way; that is
  // what the clear flags are for.
  if (patch.errorMessage) next.errorMessage = patch.errorMessage;
  if (patch.creationErrorMessage) next.creationErrorMessage = patch.creationErrorMessage;
  if (patch.updateErrorMessage) next.updateErrorMessage = patch.updateErrorMessage;
  if (patch.fieldErrors) next.fieldErrors = *patch.fieldErrors;
  // The flags come after the values, so a patch with both a message and its flag ends with no
  // message.
  if (patch.clearErrorMessage) next.errorMessage.reset();
  if (patch.clearCreationErrorMessage) next.creationErrorMessage.reset();
  if (patch.clearUpdateErrorMessage) next.updateErrorMessage.reset();
  if (patch.clearFieldErrors) next.fieldErrors.clear();
  return next;
}

std::optional<QString> TaxesState::fieldError(const QString& key) const {
  const auto found = fieldErrors.constFind(key);
  if (found == fieldErrors.cend()) return std::nullopt;
  return *found;
}

}  // namespace tallora
