/*
 * Builds the next flow state by laying a patch over a copy of the current one.
 */
#include "features/pos/presentation/state/pos_flow_state.h"

namespace tallora {

PosFlowState PosFlowState::copyWith(const Patch& patch) const {
  PosFlowState copy = *this;
  if (patch.establishment) copy.establishment = patch.establishment;
  if (patch.emissionPoint) copy.emissionPoint = patch.emissionPoint;
  if (patch.customer) copy.customer = patch.customer;
  if (patch.isInitializing) copy.isInitializing = *patch.isInitializing;
  if (patch.isResolvingCustomer) copy.isResolvingCustomer = *patch.isResolvingCustomer;
  copy.errorMessage = patch.clearError ? std::nullopt : patch.errorMessage;
  // Comes after the assignment, so the clear wins over a customer passed with it.
  if (patch.clearCustomer) copy.customer.reset();
  if (patch.pendingEstablishment) copy.pendingEstablishment = patch.pendingEstablishment;
  // Tests the merged flag: a pending establishment patched in while idle is dropped.
  if (!copy.isInitializing) copy.pendingEstablishment.reset();
  return copy;
}

}  // namespace tallora
