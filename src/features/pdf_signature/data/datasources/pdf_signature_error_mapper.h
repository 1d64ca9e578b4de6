#pragma once

#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"

namespace tallora {

// The ApiException, with a Spanish message for the user, to throw in place of
// a failure of the HTTP client during a signing request. An ApiException the
// shared client already made from an error body with its own code passes
// unchanged; everything else is worded by status.
ApiException mapPdfSignatureError(const HttpTransportError& error);

}  // namespace tallora
