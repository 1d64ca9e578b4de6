#pragma once

#include "features/taxpayer/domain/entities/taxpayer.h"

#include <QJsonObject>

namespace tallora {

// Reads a taxpayer record; the app never writes one.
struct TaxpayerModel : Taxpayer {
  // Throws FormatException when a required key is missing, null or of another type.
  static TaxpayerModel fromJson(const QJsonObject& json);
  Taxpayer toEntity() const { return *this; }
};

}  // namespace tallora
