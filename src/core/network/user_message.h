#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tallora {

// What a person should read about a failure: the server's message when the
// failure carries one, otherwise a plain Spanish sentence. Technical text
// forms (type names, codes, statuses) stay in logs. Every page and state that
// shows a failure goes through here.
QString userMessageOf(std::exception_ptr error);

// The server's own words about a refused request, when it gave any.
std::optional<QString> serverMessageOf(std::exception_ptr error);

// The same message, or `fallback` when there is no failure or it reads empty:
// the one wrapper screens use to put their own sentence in place of nothing.
QString userMessageOr(std::exception_ptr error, const QString& fallback);

// The failure's own words, or `fallback` where it brings none and the
// generic sentence would show: for a screen whose sentence says more.
QString specificMessageOr(std::exception_ptr error, const QString& fallback);

// The HTTP status of a failed request: the reply's, or the one the server's
// error kept; none for a failure that got no reply.
std::optional<int> httpStatusOf(std::exception_ptr error);

// Whether the request got no reply at all: no connection, or none in time.
// Only such a failure is the connection's; a reply that arrived but cannot be
// read, or a refusal, is the server's, and a screen says that instead.
bool isConnectionFailure(std::exception_ptr error);

}  // namespace tallora
