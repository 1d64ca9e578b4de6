/*
 * Checks how the application's settings are worked out from the text of a .env file: the base
 * address, the websocket address derived from it and the timeouts. Each test loads its text into
 * DotEnv, whose values are shared by the whole process, and AppEnvironment reads them again at
 * every call. Text must therefore be loaded before a setting is read, and the tear-down clears it
 * so that no test sees the values of another.
 */
#include "core/config/app_environment.h"
#include "core/errors/app_errors.h"
#include "platform/dotenv/dot_env.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

class AppEnvironmentTest : public ::testing::Test {
 protected:
  void TearDown() override { DotEnv::clear(); }
  void load(const QString& text) { DotEnv::loadFromString(text); }
};

TEST_F(AppEnvironmentTest, ReadingBeforeLoadingFailsWithTheLoaderError) {
  DotEnv::clear();
  EXPECT_THROW(AppEnvironment::baseUrl(), DotEnvNotInitializedError);
  EXPECT_THROW(AppEnvironment::connectTimeoutSeconds(), DotEnvNotInitializedError);
}

TEST_F(AppEnvironmentTest, BaseUrlIsTrimmedAndLosesEveryTrailingSlash) {
  // Spaces go first and then both slashes. The websocket form also drops the path, here /v1.
  load("API_BASE_URL=  https://api.example.ec/v1//  \n");
  EXPECT_EQ(AppEnvironment::baseUrl(), "https://api.example.ec/v1");
  EXPECT_EQ(AppEnvironment::websocketBaseUrl(), "wss://api.example.ec");
}

TEST_F(AppEnvironmentTest, MissingOrBlankBaseUrlIsAStateError) {
  // A missing key, an empty value and a blank one are treated alike. Loading an empty text still
  // counts as loading, so the error is not the loader's.
  for (const char* text : {"", "API_BASE_URL=", "API_BASE_URL=   "}) {
    load(text);
    try {
      AppEnvironment::baseUrl();
      FAIL() << text;
    } catch (const StateError& e) {
      EXPECT_EQ(e.message(), "API_BASE_URL no está configurado en el archivo .env.");
    }
  }
}

TEST_F(AppEnvironmentTest, WebsocketBaseUrlFollowsSchemeAndPort) {
  // http becomes ws and https becomes wss, with scheme and host in lower case. A port is dropped
  // when it is the scheme's default (80 or 443) and kept otherwise, as 8443 is; user, path, query
  // and fragment are left out.
  const struct {
    const char* base;
    const char* expected;
  } cases[] = {
      {"http://localhost:8080/api", "ws://localhost:8080"},
      {"HTTPS://Api.Example.ec", "wss://api.example.ec"},
      {"https://api.example.ec:443/x", "wss://api.example.ec"},
      {"https://api.example.ec:8443/x", "wss://api.example.ec:8443"},
      {"http://api.example.ec:80", "ws://api.example.ec"},
      {"http://user:pw@api.example.ec/p?q=1#f", "ws://api.example.ec"},
  };
  for (const auto& c : cases) {
    load(QStringLiteral("API_BASE_URL=") + c.base);
    EXPECT_EQ(AppEnvironment::websocketBaseUrl(), c.expected) << c.base;
  }
}

TEST_F(AppEnvironmentTest, UnsupportedSchemeFailsOnlyForTheWebsocketForm) {
  // baseUrl() does not look at the scheme, so only the conversion can refuse it.
  load("API_BASE_URL=ftp://files.example.ec/");
  EXPECT_EQ(AppEnvironment::baseUrl(), "ftp://files.example.ec");
  try {
    AppEnvironment::websocketBaseUrl();
    FAIL();
  } catch (const StateError& e) {
    EXPECT_EQ(e.message(), "API_BASE_URL utiliza un protocolo no soportado: ftp");
  }
}

TEST_F(AppEnvironmentTest, TimeoutsFallBackToTwentySeconds) {
  // A timeout has to be a whole number above zero, spaces aside. "1.5" is not cut to 1: it falls
  // back to 20 like any other unusable text.
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"0", 20}, {"-5", 20}, {"abc", 20}, {"   ", 20}, {"1.5", 20}, {"15", 15}, {"  15  ", 15}};
  for (const auto& c : cases) {
    load(QStringLiteral("API_BASE_URL=http://x\nCONNECT_TIMEOUT=") + c.value);
    EXPECT_EQ(AppEnvironment::connectTimeoutSeconds(), c.expected) << c.value;
  }
  load("API_BASE_URL=http://x");
  EXPECT_EQ(AppEnvironment::receiveTimeoutSeconds(), 20);
  EXPECT_EQ(AppEnvironment::sendTimeoutSeconds(), 20);
}

TEST_F(AppEnvironmentTest, DotEnvParsesCommentsQuotesAndExports) {
  // Of the seven lines only four give a value: the comment, the line with no key and the line with
  // no equals sign are skipped.
  const auto values = DotEnv::parse(
      "# comment\nexport A=1\nB=\"two words\"\nC='3'\nD=4 # trailing\n=broken\nnoequals\n");
  EXPECT_EQ(values.value("A"), "1");
  EXPECT_EQ(values.value("B"), "two words");
  EXPECT_EQ(values.value("C"), "3");
  EXPECT_EQ(values.value("D"), "4");
  EXPECT_EQ(values.size(), 4);
}

TEST_F(AppEnvironmentTest, ReportsPathIsComposed) {
  EXPECT_EQ(AppEndpoints::reportsDocumentPdf("sales", "A4"), "/reports/documents/sales/A4");
}

}  // namespace
}  // namespace tallora
