#pragma once

#include <QString>

#include <optional>

namespace tallora {

// The tax authority's environment code the analytics requests carry: "1" for
// the test environment, "2" for production.
class AnalyticsEnvironment {
 public:
  // "PROD" or "PRODUCTION" (trimmed, any case) give "2"; anything else, or
  // no word at all, "1".
  static QString fromTaxpayerEnvironment(const std::optional<QString>& word);
};

}  // namespace tallora
