#pragma once

#include "features/customer/domain/entities/sri_taxpayer_lookup.h"

#include <QJsonObject>

namespace tallora {

// The data object of the tax authority's lookup, with its Spanish keys:
// "contribuyente" (required object, holding "representantesLegales"), then
// "establecimientos" beside it. Required texts must not be blank; the first
// key that breaks its rule fails with a Spanish FormatException.
struct SriTaxpayerLookupModel {
  SriTaxpayerLookup lookup;

  static SriTaxpayerLookupModel fromJson(const QJsonObject& json);
  SriTaxpayerLookup toEntity() const { return lookup; }
};

}  // namespace tallora
