#include "host/platform/linux/desktop_color_scheme.h"

#include <QDBusVariant>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <thread>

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

// A session bus that takes a connection and answers nothing until told:
// whoever waits for the bus waits for it.
class SilentBus {
 public:
  explicit SilentBus(const QString& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof(address.sun_path) - 1);
    listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd_, 4) == 0;
  }
  ~SilentBus() { ::close(fd_); }
  bool listening() const { return listening_; }

  // Takes one connection and holds it unanswered until `released` is ready (at
  // most `patienceMs`); true when it was. Then hangs up, which ends the client's wait.
  bool holdOneUntil(std::future<void> released, int patienceMs) {
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, patienceMs) != 1) return false;
    const int client = ::accept(fd_, nullptr, nullptr);
    const bool inTime = released.wait_for(std::chrono::milliseconds(patienceMs)) == std::future_status::ready;
    ::close(client);
    return inTime;
  }

 private:
  int fd_ = -1;
  bool listening_ = false;
};

TEST(DesktopColorSchemeTest, StartsWithoutWaitingForTheSessionBus) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("bus"));
  SilentBus bus(path);
  ASSERT_TRUE(bus.listening());
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path.toLocal8Bit());

  std::promise<void> built;
  auto held = std::async(std::launch::async, [&bus, released = built.get_future()]() mutable {
    return bus.holdOneUntil(std::move(released), 10000);
  });
  {
    DesktopColorScheme scheme;
    built.set_value();
    EXPECT_FALSE(scheme.appsUseLightTheme().has_value());
  }
  // Reached (off this thread) and left unanswered while the object was being made.
  EXPECT_TRUE(held.get());
}

}  // namespace
}  // namespace tallora::host
