// What a person reads about a failure: never a technical text form.
#include "core/auth/session_expired_exception.h"
#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"
#include "core/network/user_message.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tallora {
namespace {

// Packs a reply into the std::exception_ptr form that the checked functions take. With the default
// empty body the status is the only thing left to choose a sentence from.
std::exception_ptr badResponse(int status, QByteArray body = {}) {
  HttpResponse reply;
  reply.statusCode = status;
  reply.body = std::move(body);
  return std::make_exception_ptr(HttpTransportError::badResponse(std::move(reply)));
}

TEST(UserMessageTest, TheServersWordsOrPlainSpanish) {
  // The message is padded with a space on each side, and both rows that use it expect it without
  // them, so this also checks trimming.
  const ApiException refused(QStringLiteral("INVALID_CREDENTIALS"), QStringLiteral(" Correo o contraseña incorrectos. "),
                             401);
  struct Case {
    const char* name;
    std::exception_ptr failure;
    QString shown;
    // std::nullopt means that no HTTP status can be had from the failure, as with a timeout or an
    // expired session.
    std::optional<int> status;
    // Only a request that got no reply is put down to the connection.
    bool connection = false;
    // It brings no words of its own: a screen's own sentence takes its place.
    bool generic = false;
  };
  // Rows that stop at the status leave both flags false. The second row has no reply of its own
  // (std::nullopt), so its words and its 401 can only come from the ApiException inside it. The
  // HTML body of the 500 must not reach the person.
  const Case cases[] = {
      {"an ApiException", std::make_exception_ptr(refused), "Correo o contraseña incorrectos.", 401},
      {"a transport error carrying one",
       std::make_exception_ptr(HttpTransportError(HttpTransportError::Kind::unknown, {}, QStringLiteral("x"),
                                                  std::nullopt, refused)),
       "Correo o contraseña incorrectos.", 401},
      {"a 500 without the server's words", badResponse(500, "<html>boom</html>"),
       "El servidor tuvo un problema y no pudo atender la solicitud. Inténtalo de nuevo en unos minutos.", 500},
      {"a 403 without the server's words", badResponse(403), "No tienes permiso para realizar esta acción.", 403},
      {"no connection",
       std::make_exception_ptr(HttpTransportError(HttpTransportError::Kind::connection, {},
                                                  QStringLiteral("No se pudo conectar con el servidor."))),
       "No se pudo conectar con el servidor.", std::nullopt, true},
      {"no reply in time",
       std::make_exception_ptr(HttpTransportError(HttpTransportError::Kind::timeout, {},
                                                  QStringLiteral("El servidor no respondió a tiempo."))),
       "El servidor no respondió a tiempo.", std::nullopt, true},
      {"a reply that arrived but cannot be read",
       std::make_exception_ptr(FormatException(QStringLiteral("El detalle de la factura no es válido."))),
       "El detalle de la factura no es válido.", std::nullopt},
      {"an expired session", std::make_exception_ptr(SessionExpiredException()),
       SessionExpiredException().message(), std::nullopt},
      {"a foreign exception", std::make_exception_ptr(std::runtime_error("std::bad_thing at 0x1234")),
       "Ocurrió un error inesperado. Inténtalo de nuevo.", std::nullopt, false, true},
      {"an app error without words", std::make_exception_ptr(StateError(QStringLiteral("  "))),
       "Ocurrió un error inesperado. Inténtalo de nuevo.", std::nullopt, false, true},
  };
  // Differs from every expected sentence in the table, so the last check can tell which of the two
  // came back.
  const QString screens = QStringLiteral("No se pudieron buscar los productos.");
  for (const Case& c : cases) {
    const QString shown = userMessageOf(c.failure);
    EXPECT_EQ(shown, c.shown) << c.name;
    // Checks the table too: a class name copied into an expected text would pass the comparison
    // above and fail here.
    EXPECT_FALSE(shown.contains(QStringLiteral("Exception")) || shown.contains(QStringLiteral("HttpTransportError")))
        << c.name;
    EXPECT_EQ(httpStatusOf(c.failure), c.status) << c.name;
    EXPECT_EQ(isConnectionFailure(c.failure), c.connection) << c.name;
    // A fixed sentence chosen by status still counts as specific: the bare 403 keeps its own
    // words. Only the foreign exception and the StateError made of blanks give way to the screen's
    // sentence.
    EXPECT_EQ(specificMessageOr(c.failure, screens), c.generic ? screens : c.shown) << c.name;
  }
}

}  // namespace
}  // namespace tallora
