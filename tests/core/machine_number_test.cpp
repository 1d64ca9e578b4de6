// Numbers as a server sends them: read one way wherever they are read, never
// as typed input, which asks whether "1.500" means fifteen hundred.
#include "core/json/json_reader.h"
#include "core/text/decimal_input.h"

#include <QJsonValue>
#include <QLocale>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace tallora {
namespace {

TEST(MachineNumber, ReadsTheServersFormsAndNothingElse) {
  const struct {
    QJsonValue sent;
    std::optional<double> read;
  } cases[] = {
      {QJsonValue(1.5), 1.5},
      {QJsonValue(-3), -3},
      {QJsonValue("1.500"), 1.5},
      {QJsonValue("12.5"), 12.5},
      {QJsonValue(" 1234.5 "), 1234.5},
      {QJsonValue("-3.50"), -3.5},
      {QJsonValue("+2"), 2},
      {QJsonValue("2.5E-7"), 2.5e-7},
      {QJsonValue("1e3"), 1000},
      {QJsonValue(".5"), 0.5},
      {QJsonValue("5."), 5},
      {QJsonValue("2,5"), 2.5},
      {QJsonValue("0.000001"), 0.000001},
      {QJsonValue(), std::nullopt},
      {QJsonValue(QJsonValue::Undefined), std::nullopt},
      {QJsonValue(true), std::nullopt},
      {QJsonValue(""), std::nullopt},
      {QJsonValue("1,234.56"), std::nullopt},
      {QJsonValue("1.234,56"), std::nullopt},
      {QJsonValue("1.2.3"), std::nullopt},
      {QJsonValue("$3"), std::nullopt},
      {QJsonValue("10%"), std::nullopt},
      {QJsonValue("1 000"), std::nullopt},
      {QJsonValue("inf"), std::nullopt},
      {QJsonValue("nan"), std::nullopt},
      {QJsonValue("0x10"), std::nullopt},
      {QJsonValue("1e999"), std::nullopt},
      {QJsonValue("."), std::nullopt},
      {QJsonValue("-"), std::nullopt},
      {QJsonValue("e3"), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json::machineNumber(c.sent), c.read) << json::textForm(c.sent).toStdString();
  }
  // The typed-input reader asks about "1.500"; the server's text means 1.5.
  EXPECT_FALSE(readDecimal(QStringLiteral("1.500"), DecimalLimits::quantity()).ok());
  EXPECT_EQ(json::machineNumber(QStringLiteral("1.500")), 1.5);
}

// The app runs with Spanish as its default locale, where "," is the decimal
// point and "." groups thousands: a server's "1.5" stays one and a half.
TEST(MachineNumber, ReadsTheSameUnderTheAppsSpanishLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Ecuador));
  const struct {
    const char* sent;
    std::optional<double> read;
  } cases[] = {{"1.5", 1.5}, {"1.500", 1.5}, {"1234.56", 1234.56}, {"2,5", 2.5},
               {"2.5E-7", 2.5e-7}, {"1.234,56", std::nullopt}, {"1.234.567", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(json::machineNumber(QJsonValue(QString::fromLatin1(c.sent))), c.read) << c.sent;
  }
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace tallora
