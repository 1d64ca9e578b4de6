/*
 * Tells failures that end a session from those that may pass on a retry, and extracts the text to
 * show when the account itself is refused. Exceptions are sorted by rethrowing them and catching
 * by type. Both ways of reading a reason, from a reply or from an exception, end in the same check
 * of status and code.
 */
#include "core/auth/session_refusal.h"

#include "core/auth/session_expired_exception.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_response.h"
#include "core/network/http/http_transport_error.h"

#include <QJsonObject>

namespace tallora {

// An absent status equals neither number, so a failure without one is no refusal.
bool isSessionRefusalStatus(std::optional<int> status) { return status == 401 || status == 403; }

bool isSessionRefused(std::exception_ptr error) {
  // Rethrowing a null `exception_ptr` is undefined behaviour, so it is answered first.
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

namespace tallora {
namespace {

const QString kGenericAccountRefusal = QStringLiteral("Tu cuenta ya no tiene acceso. Comunícate con el propietario de la empresa.");

std::optional<QString> refusalOf(std::optional<int> status, const QString& code, const QString& message) {
  if (!isSessionRefusalStatus(status)) return std::nullopt;
  // Both conditions must hold: a 403 with another code gives no reason, nor does "USER_BLOCKED"
  // with a 500.
  if (code != QLatin1String("USER_BLOCKED") && code != QLatin1String("USER_DISABLED")) return std::nullopt;
  const QString text = message.simplified();
  // `simplified` reduces a blank message to empty, which selects the generic text; 300 characters
  // still pass, 301 do not.
  return text.isEmpty() || text.size() > 300 ? kGenericAccountRefusal : text;
}

}  // namespace

std::optional<QString> accountRefusalReason(const HttpResponse& response) {
  // JSON that is not an object becomes an empty one, whose missing code yields no reason.
  const QJsonObject body = response.json.toObject();
  return refusalOf(response.statusCode, body.value(QStringLiteral("code")).toString(),
                   body.value(QStringLiteral("message")).toString());
}

std::optional<QString> accountRefusalReason(std::exception_ptr error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const HttpTransportError& transportError) {
    if (const auto& api = transportError.apiException()) {
      return refusalOf(transportError.statusCode(), api->code(), api->message());
    }
    if (const auto& response = transportError.response()) return accountRefusalReason(*response);
  } catch (const ApiException& apiError) {
    return refusalOf(apiError.statusCode(), apiError.code(), apiError.message());
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace tallora
