#include "host/platform/linux/desktop_color_scheme.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

namespace tallora::host {
namespace {

TEST(DesktopColorSchemeTest, MapsThePortalColorSchemeToTheLightThemeValue) {
  struct Case {
    const char* name;
    QVariant value;
    std::optional<std::uint32_t> expected;
  };
  const QVariant preferDark = QVariant::fromValue(1u);
  const Case cases[] = {
      {"prefer dark", preferDark, 0u},
      {"prefer light", QVariant::fromValue(2u), 1u},
      {"no preference", QVariant::fromValue(0u), std::nullopt},
      {"unknown value", QVariant::fromValue(9u), std::nullopt},
      {"wrapped twice, as the portal answers",
       QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(preferDark)))), 0u},
      {"not a number", QVariant(QStringLiteral("dark")), std::nullopt},
      {"nothing", QVariant(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(appsUseLightThemeFromColorScheme(c.value), c.expected) << c.name;
}

}  // namespace
}  // namespace tallora::host
