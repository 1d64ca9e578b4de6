#pragma once

#include "features/capabilities/domain/entities/tenant_capability.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

struct CapabilityProfileState {
  std::optional<TenantCapabilityProfile> profile;
  bool isLoading = false;
  bool isRefreshing = false;
  std::optional<QString> errorMessage;

  struct Patch {
    std::optional<TenantCapabilityProfile> profile;
    std::optional<bool> isLoading;
    std::optional<bool> isRefreshing;
    std::optional<QString> errorMessage;
    bool clearProfile = false;
    bool clearError = false;
  };
  // Unlike other states the error is not retained: it is the one passed, if any.
  CapabilityProfileState copyWith(const Patch& patch) const;

  bool hasCapabilities() const { return profile && !profile->capabilities.isEmpty(); }
  bool hasError() const { return errorMessage && !errorMessage->trimmed().isEmpty(); }

  bool operator==(const CapabilityProfileState&) const = default;
};

// The granted capabilities of one module, in profile order.
struct CapabilityModuleGroup {
  QString module;
  QList<TenantCapability> capabilities;

  bool operator==(const CapabilityModuleGroup&) const = default;
};

// Granted capabilities grouped by their module text exactly as received; the
// groups follow the order in which their module first occurs.
QList<CapabilityModuleGroup> groupCapabilitiesByModule(const QList<TenantCapability>& capabilities);

// "RETAIL_STORE" → "Retail Store"; "_FOOD__TRUCK_" → "Food Truck".
QString businessTypeLabel(const QString& code);

}  // namespace tallora
