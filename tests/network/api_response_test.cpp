/*
 * Pins how a server reply envelope becomes a typed response, and how failures carry the server's
 * error details. JSON literals are parsed and passed to `fromJson` with a reader for the `data`
 * member; a bad envelope and a bad `data` both surface as FormatException. The later tests cover
 * the exception built from such errors and the token pair whose text form must not leak.
 */
#include "core/network/api_exception.h"
#include "core/network/api_response.h"
#include "core/network/http/http_transport_error.h"
#include "core/network/refresh_token_models.h"
#include "qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tallora {
namespace {

// Malformed text gives a null document and so an empty object: a typo in a test literal shows up
// as an envelope without members, not as a parse error.
QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

// A complete `meta` for the envelopes that must be accepted, with a null correlation id and a
// timestamp with six fractional digits.
const char* kMeta = R"("meta": {"correlationId": null, "timestamp": "2024-05-01T10:00:00.123456Z", "path": "/x"})";

TEST(ApiResponse, ReadsTheEnvelopeAndHandsDataToTheReader) {
  const QString json = QStringLiteral(
      R"({"success": true, "code": "OK", "message": "Listo", "data": {"n": 3},
          "errors": [{"field": "ruc", "message": "A"}, {"field": "ruc", "message": "B"}], %1})")
                           .arg(kMeta);
  // The reader gets the bare `data` value, here {"n": 3}, and its return value becomes
  // `response.data`.
  const auto response = ApiResponse<int>::fromJson(parse(json.toUtf8()), [](const QJsonValue& data) {
    return data.toObject()["n"].toInt();
  });
  EXPECT_TRUE(response.success);
  EXPECT_EQ(response.code, "OK");
  EXPECT_EQ(response.message, "Listo");
  EXPECT_EQ(response.data, 3);
  ASSERT_TRUE(response.errors);
  // Two messages for the same field stay two entries; the list does not merge them.
  EXPECT_EQ(response.errors->size(), 2);
}

TEST(ApiResponse, AbsentOrNullDataSkipsTheReaderAndEmptyErrorsStayAList) {
  for (const char* data : {"", R"("data": null,)"}) {
    const QString json =
        QStringLiteral(R"({"success": false, "code": "E", "message": "m", %1 "errors": [], %2})").arg(data, kMeta);
    bool called = false;
    const auto response = ApiResponse<int>::fromJson(parse(json.toUtf8()), [&called](const QJsonValue&) {
      called = true;
      // Had the reader run, `data` would hold 0 and count as present. The flag and the empty
      // optional check the same rule from both ends.
      return 0;
    });
    EXPECT_FALSE(called);
    EXPECT_FALSE(response.data);
    // An empty `errors` array must come back as a present but empty list, so callers can tell it
    // from a missing one.
    ASSERT_TRUE(response.errors);
    EXPECT_TRUE(response.errors->isEmpty());
  }
}

TEST(ApiResponse, EnvelopeFaultsAreFormatErrors) {
  const char* meta = R"("meta": {"timestamp": "2024-05-01T10:00:00Z", "path": "/x"})";
  // Each entry spoils one thing: the type of `success`, `code` or `message`, the presence of
  // `meta` or its timestamp, a timestamp that is no date, then `errors` as an object, an error
  // without a message and an error that is a plain string.
  const QStringList broken = {
      QStringLiteral(R"({"success": "true", "code": "OK", "message": "m", %1})").arg(meta),
      QStringLiteral(R"({"success": true, "code": 7, "message": "m", %1})").arg(meta),
      QStringLiteral(R"({"success": true, "code": "OK", "message": null, %1})").arg(meta),
      QStringLiteral(R"({"success": true, "code": "OK", "message": "m"})"),
      QStringLiteral(R"({"success": true, "code": "OK", "message": "m", "meta": {"path": "/x"}})"),
      QStringLiteral(R"({"success": true, "code": "OK", "message": "m", "meta": {"timestamp": "ayer", "path": "/x"}})"),
      QStringLiteral(R"({"success": true, "code": "OK", "message": "m", "errors": {}, %1})").arg(meta),
      QStringLiteral(R"({"success": true, "code": "OK", "message": "m", "errors": [{"field": "a"}], %1})").arg(meta),
      QStringLiteral(R"({"success": true, "code": "OK", "message": "m", "errors": ["a"], %1})").arg(meta),
  };
  for (const QString& json : broken) {
    // This reader cannot throw, so the exception can only come from checking the envelope.
    EXPECT_THROW(ApiResponse<int>::fromJson(parse(json.toUtf8()), [](const QJsonValue&) { return 0; }),
                 FormatException)
        << json.toStdString();
  }
}

TEST(ApiResponse, ReaderFailuresPassThrough) {
  // The envelope itself is valid; `data` is the number 1, which is no token pair, so the failure
  // comes from the reader and must reach the caller.
  const QString json = QStringLiteral(R"({"success": true, "code": "OK", "message": "m", "data": 1, %1})").arg(kMeta);
  EXPECT_THROW(ApiResponse<RefreshTokenResponse>::fromJson(parse(json.toUtf8()), &RefreshTokenResponse::fromJson),
               FormatException);
}

TEST(ApiException, FieldErrorsTextFormAndWhatItCanBeFoundIn) {
  const ApiException error("VALIDATION", "Datos inválidos", 422,
                           QList<ApiError>{{"ruc", "A"}, {"email", "C"}, {"ruc", "B"}});
  // The two lookups treat a repeated field differently: `getFieldError` returns the first message
  // for "ruc", "A", while the map from `fieldErrors` keeps the last, "B".
  EXPECT_EQ(error.getFieldError("ruc"), "A");
  EXPECT_EQ(error.getFieldError("name"), std::nullopt);
  EXPECT_EQ(error.fieldErrors(), (QMap<QString, QString>{{"ruc", "B"}, {"email", "C"}}));
  EXPECT_EQ(error.toString(), "ApiException(code: VALIDATION, message: Datos inválidos, statusCode: 422)");

  // Without a status or an error list the lookups come back empty and the text form says "null"
  // for the status.
  const ApiException bare("E", "m");
  EXPECT_TRUE(bare.fieldErrors().isEmpty());
  EXPECT_EQ(bare.getFieldError("ruc"), std::nullopt);
  EXPECT_EQ(bare.toString(), "ApiException(code: E, message: m, statusCode: null)");

  // `from` finds an ApiException in two places, carried inside a transport error or thrown
  // directly. Any other exception, such as a StateError, gives an empty result.
  const HttpTransportError carried(HttpTransportError::Kind::unknown, {}, "m", std::nullopt, error);
  EXPECT_EQ(ApiException::from(std::make_exception_ptr(carried))->code(), "VALIDATION");
  EXPECT_EQ(ApiException::from(std::make_exception_ptr(bare))->code(), "E");
  EXPECT_FALSE(ApiException::from(std::make_exception_ptr(StateError("x"))));
}

TEST(RefreshTokenResponse, TextFormHidesTheTokens) {
  const auto response = RefreshTokenResponse::fromJson(QJsonObject{{"accessToken", "aaa.bbb.ccc"}, {"refreshToken", "r-1"}});
  // Equality compares the token values, so the pair can be checked here although its text form
  // must not show either token.
  EXPECT_EQ(response, (RefreshTokenResponse{"aaa.bbb.ccc", "r-1"}));
  EXPECT_FALSE(response.toString().contains("aaa.bbb.ccc"));
  EXPECT_FALSE(response.toString().contains("r-1"));
}

}  // namespace
}  // namespace tallora
