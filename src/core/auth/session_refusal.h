#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tallora {

// The one rule for "the server refused this session": an HTTP 401 or 403 on a
// renewal, a socket handshake or an account switch, or a session that can no
// longer be renewed. Such a refusal is final; anything else (no connection,
// time-outs, other statuses, unreadable replies) may pass on a retry.
bool isSessionRefusalStatus(std::optional<int> status);

// A `SessionExpiredException`, or an HTTP failure whose status (from the reply
// or from the `ApiException` it carries) refuses the session.
bool isSessionRefused(std::exception_ptr error);

// The server's reason when it refuses the account itself, not just the token
// (a 401 or 403 whose envelope code is "USER_BLOCKED" or "USER_DISABLED"): the
// envelope's message, or a generic text when it has none. Such a refusal ends
// every session of the account, whatever token is tried next.
struct HttpResponse;
std::optional<QString> accountRefusalReason(const HttpResponse& response);
std::optional<QString> accountRefusalReason(std::exception_ptr error);

}  // namespace tallora
