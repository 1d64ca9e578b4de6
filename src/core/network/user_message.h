#pragma once

#include <QString>

#include <exception>

namespace tallora {

// What a person should read about a failure: the server's message when the
// failure carries one, otherwise the failure's own Spanish message. Technical
// text forms (type names, codes, statuses) stay in logs.
QString userMessageOf(std::exception_ptr error);

}  // namespace tallora
