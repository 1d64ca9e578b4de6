/*
 * Rethrows a stored exception to find its type and returns the matching text.
 */
#include "core/errors/app_errors.h"

#include "platform/errors/platform_error.h"

namespace tallora {

QString describeError(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
    return QStringLiteral("Error desconocido");
  } catch (const AppError& e) {
    // AppError is also a std::exception, so it is caught first; otherwise the prefix added by
    // toString() would be lost.
    return e.toString();
  } catch (const PlatformError& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Error desconocido");
  }
}

}  // namespace tallora
