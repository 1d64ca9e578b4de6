/*
 * Reads the capability profile from JSON and turns it into the domain entity. The profile's
 * fromJson calls the capability's fromJson for each entry of its list, and toEntity later converts
 * the entries in the same order.
 */
#include "features/capabilities/data/models/tenant_capability_model.h"

#include "core/json/json_reader.h"

#include <QJsonArray>

namespace tallora {
namespace {

// Passed to the JSON readers with each key, to name the model being read.
const QString kCapability = QStringLiteral("TenantCapability");
const QString kProfile = QStringLiteral("TenantCapabilityProfile");

}  // namespace

TenantCapabilityModel TenantCapabilityModel::fromJson(const QJsonObject& json) {
  TenantCapabilityModel model;
  // Code, name and module are required; the fields after them fall back to defaults.
  model.code = json::requireString(json, QStringLiteral("code"), kCapability);
  model.name = json::requireString(json, QStringLiteral("name"), kCapability);
  model.module = json::requireString(json, QStringLiteral("module"), kCapability);
  model.description = json::optionalString(json, QStringLiteral("description"), kCapability).value_or(QString());
  model.sortOrder = json::optionalTruncatedInt(json, QStringLiteral("sortOrder"), kCapability).value_or(0);
  // A missing flag reads as false, so a capability is not taken as active or granted unless the
  // reply says so.
  model.active = json::optionalBool(json, QStringLiteral("active"), kCapability).value_or(false);
  model.granted = json::optionalBool(json, QStringLiteral("granted"), kCapability).value_or(false);
  model.source = json::optionalString(json, QStringLiteral("source"), kCapability).value_or(QString());
  return model;
}

TenantCapabilityProfileModel TenantCapabilityProfileModel::fromJson(const QJsonObject& json) {
  TenantCapabilityProfileModel model;
  model.tenantId = json::optionalString(json, QStringLiteral("tenantId"), kProfile).value_or(QString());
  model.businessTypeCode = json::optionalString(json, QStringLiteral("businessTypeCode"), kProfile);
  const QJsonValue list = json.value(QStringLiteral("capabilities"));
  // A list of another type leaves the profile without capabilities, and entries that are not
  // objects are skipped. Errors raised while reading an entry are not caught here, so one bad
  // entry ends the whole read.
  if (list.isArray()) {
    for (const QJsonValue& item : list.toArray()) {
      if (item.isObject()) model.capabilities.append(TenantCapabilityModel::fromJson(item.toObject()));
    }
  }
  return model;
}

TenantCapabilityProfile TenantCapabilityProfileModel::toEntity() const {
  // Carries over the business type and the capabilities; the tenant id stays in the model.
  TenantCapabilityProfile profile{businessTypeCode, {}};
  for (const TenantCapabilityModel& capability : capabilities) profile.capabilities.append(capability.toEntity());
  return profile;
}

}  // namespace tallora
