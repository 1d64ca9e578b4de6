/*
 * Checks the conversion of UTF-16 text to UTF-8 and the reading of command line arguments built on
 * it, with a fake platform supplying the arguments. Malformed text becomes an empty string as a
 * whole, not a partly converted one.
 */
#include "fake_host_platform.h"
#include "host/command_line.h"

#include <gtest/gtest.h>

namespace tallora::host {
namespace {

// A surrogate counts only as a high one followed at once by a low one. The three broken cases
// start with valid text, which must not survive.
TEST(WideToUtf8Test, ConvertsValidTextAndEmptiesInvalidText) {
  struct Case {
    const char* name;
    std::u16string input;
    std::string expected;
  };
  const Case cases[] = {
      {"ascii", u"factura", "factura"},
      {"two-byte", u"Año número", "A\xC3\xB1o n\xC3\xBAmero"},
      {"three-byte", u"€", "\xE2\x82\xAC"},
      {"surrogate pair", u"\U0001F9FE", "\xF0\x9F\xA7\xBE"},
      {"empty", u"", ""},
      {"lone high surrogate", std::u16string(u"ab") + char16_t(0xD83E) + u"c", ""},
      {"lone low surrogate", std::u16string(u"ab") + char16_t(0xDDFE), ""},
      {"high surrogate at the end", std::u16string(u"ab") + char16_t(0xD83E), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WideToUtf8(c.input.c_str()), c.expected) << c.name;
}

TEST(WideToUtf8Test, NullGivesEmpty) { EXPECT_EQ(WideToUtf8(nullptr), std::string()); }

TEST(WideToUtf8Test, CutsLongTextsAtTheLimit) {
  const std::u16string longText(kMaxWideTextLength + 100, u'x');
  EXPECT_EQ(WideToUtf8(longText.c_str()), std::string(kMaxWideTextLength, 'x'));

  // A pair split by the cut leaves a lone surrogate: the text is invalid.
  std::u16string splitPair(kMaxWideTextLength - 1, u'x');
  // The pair takes the last unit before the limit and the first one after it, so the cut keeps
  // only its high half.
  splitPair += u"\U0001F9FE";
  EXPECT_EQ(WideToUtf8(splitPair.c_str()), std::string());
}

TEST(ReadCommandLineArgumentsTest, SkipsTheProgramPathAndKeepsOrderAndSpaces) {
  testing::FakeHostPlatform platform;
  platform.arguments = std::vector<std::u16string>{u"/opt/tallora/tallora_app", u"--perfil", u"caja 2"};
  EXPECT_EQ(ReadCommandLineArguments(platform), (std::vector<std::string>{"--perfil", "caja 2"}));
}

TEST(ReadCommandLineArgumentsTest, KeepsAnInvalidArgumentAsEmpty) {
  testing::FakeHostPlatform platform;
  // Four arguments give three results: the path is dropped, while the invalid and the empty one
  // keep their places, so later arguments do not shift.
  platform.arguments = std::vector<std::u16string>{u"tallora_app", std::u16string(1, char16_t(0xDC00)), u"", u"último"};
  EXPECT_EQ(ReadCommandLineArguments(platform), (std::vector<std::string>{"", "", "\xC3\xBAltimo"}));
}

TEST(ReadCommandLineArgumentsTest, UnsplittableCommandLineGivesNoArguments) {
  testing::FakeHostPlatform platform;
  // No list at all differs from an empty list, and it too must give no arguments.
  platform.arguments = std::nullopt;
  EXPECT_TRUE(ReadCommandLineArguments(platform).empty());
}

}  // namespace
}  // namespace tallora::host
