#pragma once

#include "app/router/route_state.h"

#include <QString>

#include <functional>
#include <optional>

namespace tallora {

// What the redirect reads of the session and the taxpayer, once per evaluation.
struct RedirectContext {
  bool sessionInitialized = false;
  bool authenticated = false;
  bool switchingAccount = false;
  QString role;  // the session's normalised role; empty without a session or a role
  bool taxpayerInitialized = false;
  bool hasTaxpayer = false;
  bool requiresConfiguration = false;
};

// Whether a role may open a path (the role rules decide).
using RouteAccessRule = std::function<bool(const QString& path, const QString& role)>;

// Where the user must go before `state` is shown; none to stay.
std::optional<QString> appRedirect(const RouteState& state, const RedirectContext& context,
                                   const RouteAccessRule& canAccessRoute);

}  // namespace tallora
