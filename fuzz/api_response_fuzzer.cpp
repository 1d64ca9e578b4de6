// Reads arbitrary reply bodies as the response envelope.
#include "core/errors/app_errors.h"
#include "core/network/api_response.h"
#include "fuzz_input.h"

using tallora::ApiResponse;
using tallora::FormatException;
using tallora::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<QJsonObject> json = tallora::fuzz::jsonObjectOf(data, size);
  if (!json) return 0;
  try {
    const auto response = ApiResponse<QJsonValue>::fromJson(*json, [](const QJsonValue& value) { return value; });
    // toBool() gives false for a missing or non-boolean value, so a reply that parses with either
    // must report failure; fromJson may instead refuse it with FormatException.
    require(response.success == json->value(QStringLiteral("success")).toBool());
    // The reader passes values through untouched, so a null here would come from fromJson itself.
    require(!response.data || (!response.data->isNull() && !response.data->isUndefined()));
  } catch (const FormatException&) {
  }
  return 0;
}
