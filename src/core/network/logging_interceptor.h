#pragma once

#include "core/network/http/http_interceptor.h"

namespace tallora {

// Passes requests, replies and errors on unchanged and logs nothing, so no
// header, token or body of the traffic ever reaches the debug console.
class LoggingInterceptor final : public HttpInterceptor {
 public:
  int hooks() const override { return 0; }
};

}  // namespace tallora
