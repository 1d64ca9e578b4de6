#include "core/auth/session_refusal.h"

#include "core/auth/session_expired_exception.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"

namespace tallora {

bool isSessionRefusalStatus(std::optional<int> status) { return status == 401 || status == 403; }

bool isSessionRefused(std::exception_ptr error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const SessionExpiredException&) {
    return true;
  } catch (const HttpTransportError& transportError) {
    return isSessionRefusalStatus(transportError.statusCode());
  } catch (const ApiException& apiError) {
    return isSessionRefusalStatus(apiError.statusCode());
  } catch (...) {
  }
  return false;
}

}  // namespace tallora
