/*
 * Checks how claims are read out of a token, how unreadable tokens are reported, and how a session
 * is printed, judged by role and stored as JSON. The tokens are built on the spot by the helpers
 * in jwt_factory.h with a fixed signature text, so these tests cover decoding and not signature
 * checks. Expected failures are FormatException with a fixed Spanish message. Nothing here needs
 * an event loop or shared state, so the tests can run in any order.
 */
#include "core/auth/jwt_utils.h"
#include "core/auth/session.h"
#include "core/errors/app_errors.h"
#include "jwt_factory.h"

#include <gtest/gtest.h>

#include <functional>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::jwt;
using testing::jwtWithPayloadBytes;

// Each claim shows one rule: " user-7 " is trimmed, the number 42 becomes the text "42", a blank
// name counts as missing just like an absent claim, and the fraction of 1800000000.9 is dropped.
TEST(JwtUtils, ReadsClaimsAsTrimmedTextAndTheExpiryAsLocalTime) {
  const QDateTime expiry = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  const QString token = jwt({{"sub", " user-7 "}, {"tenantId", 42}, {"fullName", "   "},
                             {"name", "Ana Pérez"}, {"exp", 1'800'000'000.9}});

  EXPECT_EQ(JwtUtils::userId(token), QStringLiteral("user-7"));
  EXPECT_EQ(JwtUtils::tenantId(token), QStringLiteral("42"));
  EXPECT_EQ(JwtUtils::stringClaim(token, QStringLiteral("fullName")), std::nullopt);
  EXPECT_EQ(JwtUtils::stringClaim(token, QStringLiteral("name")), QStringLiteral("Ana Pérez"));
  EXPECT_EQ(JwtUtils::stringClaim(token, QStringLiteral("role")), std::nullopt);
  // QDateTime compares moments, not time zones, so this passes against the UTC value; the local
  // form needs its own check on the next line.
  EXPECT_EQ(JwtUtils::expiration(token), expiry);
  EXPECT_EQ(JwtUtils::expiration(token).timeSpec(), Qt::LocalTime);

  // The second argument stands for the current time. A minute past the expiry gives -60 s, so the
  // result is not cut off at zero.
  EXPECT_EQ(JwtUtils::remainingTime(token, expiry.addSecs(60)), -60s);
  EXPECT_TRUE(JwtUtils::isExpired(token, expiry.addSecs(1)));
  // At the exact second of expiry the token still counts as valid.
  EXPECT_FALSE(JwtUtils::isExpired(token, expiry));
}

TEST(JwtUtils, AcceptsPaddedAndStandardBase64) {
  // These 22 bytes are one more than a multiple of three, so toBase64() ends the text with "==",
  // padding that tokens normally leave out.
  const QString payload = QString::fromLatin1(QByteArray(R"({"sub":"a>?b","exp":1})").toBase64());
  EXPECT_EQ(JwtUtils::userId(QStringLiteral("h.") + payload + QStringLiteral(".s")), QStringLiteral("a>?b"));
}

// One row of the table below: a label for the trace, the token, the call that has to throw, and
// the exact message.
struct BadToken {
  const char* what;
  QString token;
  std::function<void(const QString&)> read;
  QString message;
};

// The rows follow the order of decoding: number of parts, Base64, UTF-8 and JSON, an object at the
// top, then exp. Five characters, as in "eyJhb", can never be valid Base64. An exp of digits in
// quotes is refused, not converted, and 1e300 is too large for a date.
TEST(JwtUtils, UnreadableTokensFailWithSpanishFormatErrors) {
  const auto payload = [](const QString& token) { JwtUtils::payload(token); };
  const auto expiration = [](const QString& token) { JwtUtils::expiration(token); };
  const QList<BadToken> cases = {
      {"two parts", QStringLiteral("secret-head.secret-body"), payload, QStringLiteral("JWT inválido.")},
      {"four parts", QStringLiteral("a.b.c.d"), payload, QStringLiteral("JWT inválido.")},
      {"bad base64", QStringLiteral("h.e*y!J.s"), payload, QStringLiteral("No se pudo decodificar el JWT.")},
      {"impossible length", QStringLiteral("h.eyJhb.s"), payload, QStringLiteral("No se pudo decodificar el JWT.")},
      {"not JSON", jwtWithPayloadBytes("sub=secret"), payload, QStringLiteral("No se pudo decodificar el JWT.")},
      {"not UTF-8", jwtWithPayloadBytes("{\"sub\":\"\xff\xfe\"}"), payload,
       QStringLiteral("No se pudo decodificar el JWT.")},
      {"array payload", jwtWithPayloadBytes("[1,2]"), payload, QStringLiteral("El payload del JWT no es válido.")},
      {"text payload", jwtWithPayloadBytes("\"secret\""), payload,
       QStringLiteral("El payload del JWT no es válido.")},
      {"missing exp", jwt({{"sub", "u"}}), expiration, QStringLiteral("El JWT no contiene el claim exp.")},
      {"null exp", jwt({{"exp", QJsonValue::Null}}), expiration, QStringLiteral("El JWT no contiene el claim exp.")},
      {"text exp", jwt({{"exp", "1800000000"}}), expiration, QStringLiteral("El claim exp del JWT no es válido.")},
      {"huge exp", jwt({{"exp", 1e300}}), expiration, QStringLiteral("El claim exp del JWT no es válido.")},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.what);
    try {
      bad.read(bad.token);
      // Reached only when the call did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const FormatException& error) {
      EXPECT_EQ(error.message(), bad.message);
      // Some tokens carry the word "secret" so that an error quoting the token or its payload is
      // caught here; error texts may end up in logs.
      EXPECT_FALSE(error.toString().contains(QStringLiteral("secret")));
    }
  }
}

TEST(Session, TextFormHidesBothTokens) {
  // Designated initialisers must follow the order in which the members are declared.
  const Session session{.accessToken = QStringLiteral("AT-secret"), .refreshToken = QStringLiteral("RT-secret"),
                        .userId = QStringLiteral("u1"), .fullName = QStringLiteral("Ana"),
                        .role = QStringLiteral("OWNER"), .tenantId = QStringLiteral("t1"),
                        .sessionId = QStringLiteral("s1"), .deviceId = QStringLiteral("d1")};
  EXPECT_EQ(session.toString(),
            QStringLiteral("Session(\n  userId: u1,\n  tenantId: t1,\n  role: OWNER,\n  fullName: Ana,\n"
                           "  sessionId: s1,\n  deviceId: d1,\n  accessToken: ***hidden***,\n"
                           "  refreshToken: ***hidden***\n)\n"));
}

// " role_propietario " is trimmed, put in capitals, freed of its prefix and mapped from Spanish to
// OWNER. The answer follows the current role, so changing the field changes it.
TEST(Session, RoleQuestionsUseTheNormalisedRole) {
  Session session;
  session.role = QStringLiteral(" role_propietario ");
  EXPECT_EQ(session.normalizedRole(), QStringLiteral("OWNER"));
  EXPECT_TRUE(session.isOwner());
  EXPECT_FALSE(session.isCashier());
  session.role = QStringLiteral("ROLE_CASHIER");
  EXPECT_TRUE(session.isCashier());
}

TEST(Session, JsonNeedsEveryKeyButTheFullName) {
  const QJsonObject json{{"accessToken", "a"}, {"refreshToken", "r"}, {"userId", "u"}, {"tenantId", "t"},
                         {"role", "CASHIER"},  {"fullName", QJsonValue::Null},   {"sessionId", "s"},
                         {"deviceId", "d"}};
  const Session session = Session::fromJson(json);
  EXPECT_EQ(session.fullName, QString());
  // The null name was read as empty text, and it must survive being written and read again.
  EXPECT_EQ(Session::fromJson(session.toJson()), session);

  for (const auto* key : {"accessToken", "role", "deviceId"}) {
    SCOPED_TRACE(key);
    auto broken = json;
    broken.remove(QLatin1String(key));
    EXPECT_THROW(Session::fromJson(broken), FormatException);
    // A number is refused here, not turned into text as the token claims are.
    broken.insert(QLatin1String(key), 7);
    EXPECT_THROW(Session::fromJson(broken), FormatException);
  }
}

}  // namespace
}  // namespace tallora
