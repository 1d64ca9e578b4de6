/*
 * Derives new states from old ones and prepares profile data for display. The functions change
 * none of their arguments and keep the order of their input.
 */
#include "features/capabilities/presentation/state/capability_profile_state.h"

#include <QStringList>

namespace tallora {

CapabilityProfileState CapabilityProfileState::copyWith(const Patch& patch) const {
  CapabilityProfileState next = *this;
  if (patch.profile) next.profile = patch.profile;
  // Applied after the new profile, so clearing wins if a patch asks for both.
  if (patch.clearProfile) next.profile.reset();
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isRefreshing) next.isRefreshing = *patch.isRefreshing;
  // A patch that names no error therefore drops the old one, even without `clearError`.
  next.errorMessage = patch.clearError ? std::nullopt : patch.errorMessage;
  return next;
}

QList<CapabilityModuleGroup> groupCapabilitiesByModule(const QList<TenantCapability>& capabilities) {
  QList<CapabilityModuleGroup> groups;
  for (const TenantCapability& capability : capabilities) {
    if (!capability.granted) continue;
    // Exact comparison: SALES, CRM, SALES, sales gives three groups, SALES with two entries, then
    // CRM, then sales.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const CapabilityModuleGroup& item) { return item.module == capability.module; });
    if (group == groups.end()) {
      groups.append(CapabilityModuleGroup{capability.module, {capability}});
    } else {
      group->capabilities.append(capability);
    }
  }
  return groups;
}

QString businessTypeLabel(const QString& code) {
  QStringList words;
  for (const QString& part : code.split(u'_')) {
    const QString word = part.trimmed().toLower();
    // Splitting "_FOOD__TRUCK_" yields five parts, three of them empty; skipping those avoids
    // stray spaces in the label.
    if (word.isEmpty()) continue;
    words.append(word.left(1).toUpper() + word.mid(1));
  }
  return words.join(u' ');
}

}  // namespace tallora
