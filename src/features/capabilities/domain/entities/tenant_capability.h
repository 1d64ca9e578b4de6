#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One function of the company's plan.
struct TenantCapability {
  QString code;
  QString name;
  QString module;  // as received: letter case and blanks included
  QString description;
  bool granted = false;

  bool operator==(const TenantCapability&) const = default;
};

// What the plan of the signed-in company grants, in the server's order.
struct TenantCapabilityProfile {
  std::optional<QString> businessTypeCode;
  QList<TenantCapability> capabilities;

  bool operator==(const TenantCapabilityProfile&) const = default;
};

}  // namespace tallora
