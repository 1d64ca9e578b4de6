#pragma once

#include <QString>

#include <exception>

namespace tallora {

// The one Spanish sentence the documents show for any failure: the server's
// message when the failure carries one, else the connection or "not yet
// available" sentence, a format error's own message, or a generic one.
QString documentError(std::exception_ptr error);

}  // namespace tallora
