/*
 * Decides, as a chain of early returns, whether a route may be shown or where to go instead. The
 * order is the rule: session, account switch, login, taxpayer, configuration, then role, so a
 * later check can rely on the earlier ones having passed.
 */
#include "app/router/app_redirect.h"

#include "presentation/navigation/app_startup_location.h"

namespace tallora {

std::optional<QString> appRedirect(const RouteState& state, const RedirectContext& context,
                                   const RouteAccessRule& canAccessRoute) {
  const QString& matched = state.matchedLocation;
  const bool onSplash = matched == QStringLiteral("/");
  const QString dashboard = QStringLiteral("/dashboard");

  if (matched == QStringLiteral("/reset-password")) return std::nullopt;
  if (!context.sessionInitialized) {
    if (onSplash) return std::nullopt;
    return AppStartupLocation::splashFor(state.uri());
  }
  if (context.switchingAccount) return std::nullopt;
  if (!context.authenticated) {
    if (matched == QStringLiteral("/login") || matched == QStringLiteral("/onboarding")) return std::nullopt;
    return QStringLiteral("/login");
  }
  // Stands before the taxpayer checks, so a signed-in user adding an account stays on the login
  // page whatever the taxpayer's state.
  if (matched == QStringLiteral("/login") && state.queryParameter(QStringLiteral("addAccount")) == QStringLiteral("true")) {
    return std::nullopt;
  }
  if (!context.taxpayerInitialized) {
    if (onSplash) return std::nullopt;
    return AppStartupLocation::splashFor(state.uri());
  }
  if (!context.hasTaxpayer) {
    if (onSplash) return std::nullopt;
    return QStringLiteral("/");
  }
  if (context.requiresConfiguration) {
    if (matched == QStringLiteral("/configuration")) return std::nullopt;
    return QStringLiteral("/configuration");
  }
  if (matched == QStringLiteral("/configuration")) return dashboard;
  // Leaves the splash for the location pendingFrom reads from the splash's own address, or the
  // dashboard if there is none.
  if (onSplash) return AppStartupLocation::pendingFrom(state.location).value_or(dashboard);
  if (matched == QStringLiteral("/login")) return dashboard;
  // An empty rule lets each role through.
  if (canAccessRoute && !canAccessRoute(state.location.path(), context.role)) return dashboard;
  return std::nullopt;
}

}  // namespace tallora
