/*
 * Tests the native window layer against a fake platform that records what it is asked to do: the
 * scaling of the window to the monitor, the life of the window class, quitting on close, and the
 * dark title bar. Win32Window talks to the platform object it is given, so each test sets the
 * fake's inputs, drives a window, and reads the calls back from its fields. The platform is
 * declared first, so it outlives the windows that use it.
 */
#include "fake_host_platform.h"
#include "host/title_bar_theme.h"
#include "host/win32_window.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallora::host {
namespace {

using testing::FakeHostPlatform;

TEST(PhysicalWindowRectTest, ScalesTheMainWindowToTheMonitorDpi) {
  struct Case {
    unsigned dpi;
    QRect expected;
  };
  const Case cases[] = {
      {96, QRect(10, 10, 1280, 720)},
      {120, QRect(12, 12, 1600, 900)},
      {144, QRect(15, 15, 1920, 1080)},
      // 10 × 1.75 = 17.5 and 720 × 1.75 = 1260: truncated toward zero.
      {168, QRect(17, 17, 2240, 1260)},
  };
  // The scale is dpi / 96, so 120 gives 1.25: 10 becomes 12.5 and is cut to 12, while 1280 becomes
  // 1600.
  for (const Case& c : cases) {
    EXPECT_EQ(PhysicalWindowRect(Point{10, 10}, Size{1280, 720}, c.dpi), c.expected) << c.dpi;
  }
  // Below zero the cut still goes toward zero: -12.5 becomes -12 and -3.75 becomes -3, where
  // rounding down would give -13 and -4.
  EXPECT_EQ(PhysicalWindowRect(Point{-10, -3}, Size{1, 1}, 120), QRect(-12, -3, 1, 1));
}

TEST(Win32WindowTest, CreatesTheWindowScaledToTheMonitorItOpensOn) {
  FakeHostPlatform platform;
  platform.dpi = 120;
  Win32Window window(platform);

  ASSERT_TRUE(window.CreateNativeWindow(QStringLiteral("tallora_app"), Point{10, 10}, Size{1280, 720}));
  ASSERT_EQ(platform.createdGeometries.size(), 1u);
  EXPECT_EQ(platform.createdGeometries[0], QRect(12, 12, 1600, 900));
  EXPECT_EQ(window.ClientArea(), QRect(0, 0, 1600, 900));
}

TEST(Win32WindowTest, CountsLiveWindowsAndUnregistersTheClassWithTheLastOne) {
  FakeHostPlatform platform;
  // The count is shared by the whole process, so the test compares against its starting value and
  // not against zero.
  const std::int32_t before = Win32Window::LiveWindowCount();
  // Held by pointer so that the test can destroy the windows one at a time.
  auto first = std::make_unique<Win32Window>(platform);
  auto second = std::make_unique<Win32Window>(platform);
  EXPECT_EQ(Win32Window::LiveWindowCount(), before + 2);

  ASSERT_TRUE(first->CreateNativeWindow(QStringLiteral("a"), Point{0, 0}, Size{10, 10}));
  ASSERT_TRUE(second->CreateNativeWindow(QStringLiteral("b"), Point{0, 0}, Size{10, 10}));
  // Both windows share one class, registered once.
  EXPECT_EQ(platform.classRegistrations, 1);

  first.reset();
  EXPECT_EQ(Win32Window::LiveWindowCount(), before + 1);
  EXPECT_EQ(platform.classUnregistrations, 0);

  second.reset();
  EXPECT_EQ(Win32Window::LiveWindowCount(), before);
  EXPECT_EQ(platform.classUnregistrations, 1);

  // A new window registers the class again.
  Win32Window third(platform);
  ASSERT_TRUE(third.CreateNativeWindow(QStringLiteral("c"), Point{0, 0}, Size{10, 10}));
  EXPECT_EQ(platform.classRegistrations, 2);
}

TEST(Win32WindowTest, ClosingTheWindowQuitsTheLoopWhenAsked) {
  FakeHostPlatform platform;
  Win32Window window(platform);
  ASSERT_TRUE(window.CreateNativeWindow(QStringLiteral("tallora_app"), Point{10, 10}, Size{1280, 720}));
  window.SetQuitWhenClosed(true);
  // Copied first, because GetHandle() is empty once the native window is gone.
  const NativeWindow handle = window.GetHandle();

  platform.destroyNativeWindow(handle);

  EXPECT_FALSE(window.GetHandle());
  EXPECT_EQ(platform.quitCode, 0);
  // The window object still lives, so the class stays registered until it goes.
  EXPECT_EQ(platform.classUnregistrations, 0);
}

TEST(Win32WindowTest, DestroyingTheObjectDoesNotQuitUnlessAsked) {
  FakeHostPlatform platform;
  {
    // The inner scope destroys the window before the checks below.
    Win32Window window(platform);
    ASSERT_TRUE(window.CreateNativeWindow(QStringLiteral("x"), Point{0, 0}, Size{10, 10}));
  }
  // quitCode is optional, which tells "no quit requested" from a quit with code 0.
  EXPECT_FALSE(platform.quitCode.has_value());
  EXPECT_EQ(platform.classUnregistrations, 1);
}

TEST(ApplySystemTitleBarThemeTest, FollowsTheAppsThemeAndLeavesItWhenUnreadable) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> lightTheme;
    // No value means that the title bar must not be touched at all.
    std::optional<bool> expectedDark;
  };
  const Case cases[] = {
      {"dark apps", 0u, true},
      {"light apps", 1u, false},
      {"any other value is light", 7u, false},
      {"unreadable", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    FakeHostPlatform platform;
    platform.lightTheme = c.lightTheme;
    // No real window is behind this handle; the fake uses it as the key of darkTitleBar.
    const NativeWindow window{reinterpret_cast<void*>(0x10)};
    ApplySystemTitleBarTheme(platform, window);
    if (c.expectedDark) {
      // Checked before the lookup below, because operator[] would insert false for a missing key
      // and a light theme would pass without the call.
      ASSERT_EQ(platform.darkTitleBar.count(window.handle), 1u) << c.name;
      EXPECT_EQ(platform.darkTitleBar[window.handle], *c.expectedDark) << c.name;
    } else {
      EXPECT_TRUE(platform.darkTitleBar.empty()) << c.name;
    }
  }
}

TEST(ApplySystemTitleBarThemeTest, AppliedAtCreationAndAgainWhenTheSystemThemeChanges) {
  FakeHostPlatform platform;
  platform.lightTheme = 0;
  Win32Window window(platform);
  ASSERT_TRUE(window.CreateNativeWindow(QStringLiteral("x"), Point{0, 0}, Size{10, 10}));
  EXPECT_TRUE(platform.darkTitleBar.at(window.GetHandle().handle));

  platform.lightTheme = 1;
  // Changing lightTheme alone does nothing; the window reads it again when this message arrives.
  platform.send(window.GetHandle(), WindowMessageKind::colorizationChanged);
  EXPECT_FALSE(platform.darkTitleBar.at(window.GetHandle().handle));
}

}  // namespace
}  // namespace tallora::host
