#pragma once

#include "features/capabilities/domain/entities/tenant_capability.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One capability as the server sends it: "code", "name" and "module" are
// required texts; a key of the wrong type fails the read (FormatException).
struct TenantCapabilityModel {
  QString code;
  QString name;
  QString module;
  QString description;
  qint64 sortOrder = 0;
  bool active = false;
  bool granted = false;
  QString source;

  static TenantCapabilityModel fromJson(const QJsonObject& json);
  TenantCapability toEntity() const { return TenantCapability{code, name, module, description, granted}; }
};

struct TenantCapabilityProfileModel {
  QString tenantId;
  std::optional<QString> businessTypeCode;
  QList<TenantCapabilityModel> capabilities;

  // Elements of "capabilities" that are not objects are skipped; a missing or
  // mistyped list is an empty one.
  static TenantCapabilityProfileModel fromJson(const QJsonObject& json);
  TenantCapabilityProfile toEntity() const;
};

}  // namespace tallora
