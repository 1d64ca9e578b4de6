/*
 * Builds changed copies of the analytics state and answers questions about its failure and its
 * grouped series.
 */
#include "features/analytics/presentation/state/analytics_state.h"

#include "core/network/user_message.h"

namespace tallora {

AnalyticsState AnalyticsState::copyWith(const Patch& patch) const {
  AnalyticsState next = *this;
  if (patch.granularity) next.granularity = *patch.granularity;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isRefreshing) next.isRefreshing = *patch.isRefreshing;
  // clearError wins over an error in the same patch. A null error means "leave as it is", which is
  // why clearing needs a flag of its own.
  if (patch.clearError) next.error = nullptr;
  else if (patch.error) next.error = patch.error;
  return next;
}

QString AnalyticsState::errorDescription() const {
  return error ? userMessageOf(error) : QString();
}

bool AnalyticsState::groupedSeriesMatch() const {
  // A series that was never read has no granularity and counts as matching.
  const auto matches = [this](const std::optional<Granularity>& read) { return !read || *read == granularity; };
  return matches(seriesGranularity) && matches(newCustomersGranularity) && matches(documentStatusSeriesGranularity);
}

}  // namespace tallora
