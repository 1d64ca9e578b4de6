#pragma once

#include "features/taxpayer/domain/entities/taxpayer_config_event.h"

#include <QJsonObject>

namespace tallora {

struct TaxpayerConfigEventModel : TaxpayerConfigEvent {
  // Throws FormatException when "ruc" is not text or an optional key has another type.
  static TaxpayerConfigEventModel fromJson(const QJsonObject& json);
  TaxpayerConfigEvent toEntity() const { return *this; }
};

}  // namespace tallora
