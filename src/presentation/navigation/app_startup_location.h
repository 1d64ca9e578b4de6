#pragma once

#include "presentation/navigation/route_location.h"

#include <QString>

#include <optional>

namespace tallora {

// Carries the location a user asked for across the splash page.
class AppStartupLocation {
 public:
  // "/" with the query "redirect" holding the whole location (path and query).
  static QString splashFor(const QString& location);
  // The "redirect" location of `location` when it is safe to follow: a path
  // inside the app (leading "/", not "//", no scheme, no authority, not "/").
  static std::optional<QString> pendingFrom(const RouteLocation& location);
};

}  // namespace tallora
