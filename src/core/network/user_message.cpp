#include "core/network/user_message.h"

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"
#include "platform/errors/platform_error.h"

namespace tallora {

QString userMessageOf(std::exception_ptr error) {
  if (const auto api = ApiException::from(error); api && !api->message().trimmed().isEmpty()) {
    return api->message();
  }
  try {
    if (error) std::rethrow_exception(error);
  } catch (const AppError& e) {
    if (!e.message().trimmed().isEmpty()) return e.message();
  } catch (const PlatformError& e) {
    if (!e.message().trimmed().isEmpty()) return e.message();
  } catch (...) {
  }
  return describeError(error);
}

}  // namespace tallora
