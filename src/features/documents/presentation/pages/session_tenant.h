#pragma once

#include "core/auth/session_state.h"

#include <QString>

#include <optional>

namespace tallora {

// The company of the signed-in session, none while signed out.
inline std::optional<QString> tenantOf(const SessionState& state) {
  if (!state.session) return std::nullopt;
  return state.session->tenantId;
}

}  // namespace tallora
