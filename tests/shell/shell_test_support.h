#pragma once

#include "app/router/app_redirect.h"

#include <QString>

namespace tallora::testing {

// The route access rules of the role rules, for tests of the redirect until
// they are wired to the real ones: analytics for owners and accountants only,
// taxes for everyone but cashiers.
inline bool canAccessRouteForTests(const QString& path, const QString& role) {
  const auto under = [&path](const QString& prefix) { return path == prefix || path.startsWith(prefix + u'/'); };
  if (under(QStringLiteral("/analytics"))) return role == QStringLiteral("OWNER") || role == QStringLiteral("ACCOUNTANT");
  return !(role == QStringLiteral("CASHIER") && under(QStringLiteral("/taxes")));
}

inline RedirectContext signedOut() { return RedirectContext{.sessionInitialized = true}; }

inline RedirectContext signedIn(const QString& role = QStringLiteral("OWNER")) {
  return RedirectContext{.sessionInitialized = true,
                         .authenticated = true,
                         .role = role,
                         .taxpayerInitialized = true,
                         .hasTaxpayer = true};
}

}  // namespace tallora::testing
