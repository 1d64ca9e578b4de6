/*
 * Pins what redactSecrets hides in log text and in addresses. Tokens, passwords and authorization
 * values become ***, while the key, the scheme word and the text around them must come through
 * unchanged, so a log line stays readable.
 */
#include "core/realtime/log_redaction.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

TEST(LogRedactionTest, MasksTokensAndCredentials) {
  // The pairs also fix where a value ends: at &, a quote, a comma, a semicolon or a blank. The key
  // has to match as a whole word, so mytoken=abc stays.
  const std::pair<QString, QString> cases[] = {
      {u"access_token=abc&x"_s, u"access_token=***&x"_s},
      {u"ws://h:8080/ws/taxpayer?access_token=eyJ.a-b_c%2B&x=1"_s, u"ws://h:8080/ws/taxpayer?access_token=***&x=1"_s},
      {u"falló 'access_token=abc' en el socket"_s, u"falló 'access_token=***' en el socket"_s},
      {u"refresh_token=r1 y password=p%40ss"_s, u"refresh_token=*** y password=***"_s},
      {u"Authorization: Bearer abc.def"_s, u"Authorization: Bearer ***"_s},
      {u"{\"Authorization\":\"Bearer abc\"}"_s, u"{\"Authorization\":\"Bearer ***\"}"_s},
      {u"authorization=xyz; más"_s, u"authorization=***; más"_s},
      {u"Authorization: Basic dXNlcjpwYXNz"_s, u"Authorization: Basic ***"_s},
      {u"token Bearer abc, listo"_s, u"token Bearer ***, listo"_s},
      {u"mytoken=abc queda"_s, u"mytoken=abc queda"_s},
      {u"sin secretos"_s, u"sin secretos"_s},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(redactSecrets(text), expected) << text.toStdString();
  }
}

TEST(LogRedactionTest, MasksTheWholeTokenOfAnAddress) {
  for (const QString& token : {u"eyJ.a-b_c"_s, u"a b'c\"d&e=f"_s, u"ñandú %20"_s}) {
    QUrl address(u"wss://h:8443/ws/taxpayer"_s);
    // Percent-encoding keeps the & of the second token from starting a new query item.
    address.setQuery(u"access_token="_s + QString::fromLatin1(QUrl::toPercentEncoding(token)) + u"&x=1"_s);
    EXPECT_EQ(redactSecrets(address), u"wss://h:8443/ws/taxpayer?access_token=***&x=1"_s) << token.toStdString();
  }
}

}  // namespace
}  // namespace tallora
