// Reads arbitrary JSON objects as a taxpayer record and as a configuration event.
#include "core/errors/app_errors.h"
#include "features/taxpayer/data/models/taxpayer_config_event_model.h"
#include "features/taxpayer/data/models/taxpayer_model.h"
#include "fuzz_input.h"

using tallora::FormatException;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<QJsonObject> json = tallora::fuzz::jsonObjectOf(data, size);
  if (!json) return 0;
  try {
    tallora::TaxpayerModel::fromJson(*json).toEntity();
  } catch (const FormatException&) {
  }
  try {
    tallora::TaxpayerConfigEventModel::fromJson(*json).toEntity();
  } catch (const FormatException&) {
  }
  return 0;
}
