/*
 * Picks the user's sentence for a caught exception. A transport error without an API exception is
 * searched for the server's own words first; other failures, a null pointer included, go straight
 * to `userMessageOf`.
 */
#include "features/documents/data/document_error.h"

#include "core/network/http/http_transport_error.h"
#include "core/network/user_message.h"
#include "features/documents/domain/document_envelope.h"

#include <optional>

namespace tallora {
namespace {

// A refused reply the error mapping did not read: the documents' server
// writes its words in "body.message" (or "message") of the reply.
std::optional<QString> replyMessage(const HttpTransportError& error) {
  const std::optional<HttpResponse>& reply = error.response();
  if (!reply) return std::nullopt;
  const QJsonObject body = documentMap(reply->json);
  QJsonValue candidate = documentMap(body.value(QStringLiteral("body"))).value(QStringLiteral("message"));
  if (candidate.isUndefined() || candidate.isNull()) candidate = body.value(QStringLiteral("message"));
  // Blank text counts as no message, so a reply holding only spaces falls through to the 404
  // sentence or to none.
  if (candidate.isString() && !candidate.toString().trimmed().isEmpty()) return candidate.toString().trimmed();
  if (reply->statusCode == 404) {
    return QStringLiteral("El recurso todavía no está disponible. Actualiza e inténtalo de nuevo.");
  }
  return std::nullopt;
}

}  // namespace

QString documentError(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const HttpTransportError& e) {
    if (!e.apiException()) {
      if (std::optional<QString> text = replyMessage(e)) return *text;
    }
  } catch (...) {
  }
  // Reached with the original pointer, since the catch-all above only ends the type test and loses
  // nothing.
  return userMessageOf(error);
}

}  // namespace tallora
