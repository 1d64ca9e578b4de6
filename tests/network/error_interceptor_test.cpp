/*
 * Pins how failed replies look to callers after they pass through the error interceptor. Replies
 * whose JSON carries an error in the server's form become an ApiException inside the transport
 * error, with the raw reply removed; other failures keep their kind and, where there was one,
 * their reply. Both tests run a table of cases against routes that `SetUp` adds to the sandbox.
 */
#include "api_client_fixture.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using Kind = HttpTransportError::Kind;

class ErrorInterceptorTest : public testing::ApiClientFixture {
 protected:
  void SetUp() override {
    ApiClientFixture::SetUp();
    // The middle entry has a number for its field and no message. It is left out of the field
    // errors, and the valid entries on either side survive.
    sandbox->route("POST", "/sandbox/validate", [](const sandbox::SandboxRequest&) {
      return sandbox::error(422, "VALIDATION_ERROR", "Datos inválidos",
                            QJsonArray{QJsonObject{{"field", "ruc"}, {"message", "RUC inválido"}},
                                       QJsonObject{{"field", 3}}, QJsonObject{{"field", "email"}, {"message", "Requerido"}}});
    });
    // No `code` here: the caller gets "UNKNOWN_ERROR" together with the server's own message.
    sandbox->route("GET", "/sandbox/only-message", [](const sandbox::SandboxRequest&) {
      return sandbox::SandboxResponse::json(QJsonObject{{"message", "Falla del proveedor"}}, 500);
    });
    // Members of the wrong type count as missing, so both the code and the message fall back to
    // defaults while the status 409 is kept.
    sandbox->route("GET", "/sandbox/odd-types", [](const sandbox::SandboxRequest&) {
      return sandbox::SandboxResponse::json(QJsonObject{{"code", 12}, {"message", QJsonArray{}}}, 409);
    });
    // These two bodies are not JSON, so there is nothing to build an ApiException from.
    sandbox->route("GET", "/sandbox/html", [](const sandbox::SandboxRequest&) {
      return sandbox::SandboxResponse{404, "<html>No encontrado</html>", "text/html"};
    });
    sandbox->route("GET", "/sandbox/empty", [](const sandbox::SandboxRequest&) {
      return sandbox::SandboxResponse{502, {}, "text/plain"};
    });
  }
};

TEST_F(ErrorInterceptorTest, EnvelopedErrorRepliesBecomeApiExceptionsWithoutTheReply) {
  struct Case {
    QString method;
    QString path;
    QString code;
    QString message;
    int status;
    QMap<QString, QString> fieldErrors;
  };
  // The last case needs no route of its own: nobody has signed in, so the request is rejected and
  // there is no refresh token to renew with.
  const QList<Case> cases = {
      {"POST", "/sandbox/validate", "VALIDATION_ERROR", "Datos inválidos", 422,
       {{"ruc", "RUC inválido"}, {"email", "Requerido"}}},
      {"GET", "/sandbox/only-message", "UNKNOWN_ERROR", "Falla del proveedor", 500, {}},
      {"GET", "/sandbox/odd-types", "UNKNOWN_ERROR", "Error inesperado", 409, {}},
      {"GET", "/sandbox/me", "UNAUTHORIZED", "Token inválido o expirado", 401, {}},
  };
  for (const Case& c : cases) {
    HttpRequestOptions options;
    options.method = c.method;
    options.path = c.path;
    const HttpTransportError error = failureOf(api->client()->send(options));
    SCOPED_TRACE(c.path.toStdString());
    // The kind changes to `unknown` once the reply has been turned into an ApiException; code that
    // looks for `badResponse` does not match these errors.
    EXPECT_EQ(error.kind(), Kind::unknown);
    EXPECT_FALSE(error.response());
    ASSERT_TRUE(error.apiException());
    EXPECT_EQ(error.apiException()->code(), c.code);
    EXPECT_EQ(error.apiException()->message(), c.message);
    EXPECT_EQ(error.apiException()->statusCode(), c.status);
    EXPECT_EQ(error.apiException()->fieldErrors(), c.fieldErrors);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_TRUE(error.toString().contains(error.apiException()->toString()));
  }
}

TEST_F(ErrorInterceptorTest, OtherFailuresPassUnchangedWithSpanishMessages) {
  sandbox->setFault("/sandbox/hang", sandbox::Fault::hang);
  // Listening picks a free port and closing gives it up again, so a connection to it is refused. A
  // fixed port number could be in use on some machine.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  // An absolute address, which the client uses in place of its base URL.
  const QString nowhere = QStringLiteral("http://127.0.0.1:%1/health").arg(closed.serverPort());
  closed.close();

  struct Case {
    QString path;
    Kind kind;
    QString message;
    std::optional<int> status;
  };
  const QList<Case> cases = {
      {"/sandbox/html", Kind::badResponse, "El servidor respondió con un error (HTTP 404).", 404},
      {"/sandbox/empty", Kind::badResponse, "El servidor respondió con un error (HTTP 502).", 502},
      {"/sandbox/hang", Kind::timeout, "Tiempo de espera agotado esperando la respuesta del servidor.", std::nullopt},
      {nowhere, Kind::connection, "No se pudo conectar con el servidor. Verifica tu conexión a internet.", std::nullopt},
  };
  for (const Case& c : cases) {
    HttpRequestOptions options;
    // Short, because the hanging route has to wait out the whole limit; the other cases finish
    // before it.
    options.receiveTimeout = 100ms;
    const HttpTransportError error = failureOf(api->client()->get(c.path, options));
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(error.statusCode(), c.status);
    EXPECT_FALSE(error.apiException());
    // A reply is attached exactly when there is a status: for the two HTTP errors, not for the
    // timeout or the refused connection.
    EXPECT_EQ(error.response().has_value(), c.status.has_value());
    // The reply can be inspected through `response()`, but its body must not end up in the error's
    // text.
    EXPECT_FALSE(error.toString().contains("html"));
  }
}

}  // namespace
}  // namespace tallora
