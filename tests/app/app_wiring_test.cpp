/*
 * Drives one provider container per test and checks that session, company, lifecycle and theme
 * changes reach the code and widgets that depend on them. The fixture loads the configuration
 * first and builds the container after it; the tests then change state mostly through the
 * notifiers they read from that container. Sessions are built by hand around a made-up token, so
 * no login request is needed. Tests that look at widgets construct an App over the same container,
 * and as a local it is destroyed before TearDown resets the container.
 */
#include "app/app.h"
#include "core/auth/tenant_scope.h"
#include "core/auth/session_providers.h"
#include "core/lifecycle/app_lifecycle.h"
#include "core/providers/provider_container.h"
#include "core/storage/preferences_service.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "platform/dotenv/dot_env.h"
#include "support/app_container.h"
#include "support/await_task.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

// An unsigned token with the claims the app reads; the app never verifies signatures.
QString tokenFor(const QString& userId, const QString& tenantId, qint64 secondsLeft) {
  // Token segments are base64url without padding, so the trailing "=" signs have to be left out.
  const auto part = [](const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding |
                                                                        QByteArray::OmitTrailingEquals);
  };
  const QByteArray header = part({{"alg", "HS256"}, {"typ", "JWT"}});
  // "exp" is in whole seconds since the epoch: secondsLeft = 60 gives a token that runs out a
  // minute from now.
  const QByteArray payload = part({{"sub", userId},
                                   {"tenantId", tenantId},
                                   {"exp", QDateTime::currentSecsSinceEpoch() + secondsLeft}});
  return QString::fromLatin1(header + '.' + payload + ".c2lnbmF0dXJl");
}

// The ids go into both the token and the session's own fields, so the two agree. The other values
// derive from the user: "u-1" gets "refresh-u-1" and "s-u-1". The token lasts an hour unless a
// test asks for less.
Session sessionOf(const QString& userId, const QString& tenantId, qint64 secondsLeft = 3600) {
  Session session;
  session.accessToken = tokenFor(userId, tenantId, secondsLeft);
  session.refreshToken = QStringLiteral("refresh-") + userId;
  session.userId = userId;
  session.tenantId = tenantId;
  session.role = QStringLiteral("OWNER");
  session.sessionId = QStringLiteral("s-") + userId;
  session.deviceId = QStringLiteral("device-1");
  return session;
}

// A stand-in for any provider that holds one company's data.
const Provider<std::shared_ptr<int>> companyDataProvider{
    QStringLiteral("companyDataProvider"), [](Ref&) { return std::make_shared<int>(0); },
    ProviderOptions{.tenantScoped = true}};

class AppWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing listens on port 9: every renewal fails as with the server down.
    DotEnv::loadFromString(QStringLiteral("API_BASE_URL=http://127.0.0.1:9\n"));
    container = testing::appContainer();
  }
  // The reverse of SetUp: the container goes while the configuration is still loaded.
  void TearDown() override {
    container.reset();
    DotEnv::clear();
  }

  std::unique_ptr<ProviderContainer> container;
};

TEST_F(AppWiringTest, CompanyDataIsDroppedWhenTheSessionMovesToAnotherCompany) {
  auto scope = container->watch(tenantScopeProvider);
  const auto session = container->read(sessionProvider);

  testing::awaitTask(session->saveSession(sessionOf("u-1", "tenant-a")));
  // Each build of the provider makes a new shared_ptr, so comparing pointers tells a kept value
  // from a rebuilt one; the int is 0 in both. Holding the old pointer also keeps its address from
  // being reused by the next one.
  const auto first = container->read(companyDataProvider);
  testing::awaitTask(session->saveSession(sessionOf("u-1", "tenant-a")));
  EXPECT_EQ(container->read(companyDataProvider), first) << "same company: kept";

  testing::awaitTask(session->saveSession(sessionOf("u-2", "tenant-b")));
  const auto second = container->read(companyDataProvider);
  EXPECT_NE(second, first);

  // A switch that loads the next company first keeps what it loaded.
  container->read(tenantScopeProvider)->prepare("tenant-c");
  // Read before the session changes: the data is already new for tenant-c, and saving the tenant-c
  // session below must not drop it a second time.
  const auto prepared = container->read(companyDataProvider);
  EXPECT_NE(prepared, second);
  testing::awaitTask(session->saveSession(sessionOf("u-3", "tenant-c")));
  EXPECT_EQ(container->read(companyDataProvider), prepared);

  testing::awaitTask(session->logout());
  EXPECT_NE(container->read(companyDataProvider), prepared) << "signed out: dropped";
}

TEST_F(AppWiringTest, ReconnectNoticeShowsWhileARenewalIsRetried) {
  const auto storage = container->read(secureStorageProvider);
  // Saved through the service, not the session notifier, so that the restore below has a stored
  // session to pick up.
  testing::awaitTask(container->read(sessionServiceProvider)->saveSession(sessionOf("u-1", "tenant-a", 60)));

  App app(container.get());
  app.resize(1280, 800);
  app.show();
  QWidget* notice = app.findChild<QWidget*>(QStringLiteral("ReconnectNotice"));
  ASSERT_TRUE(notice);
  EXPECT_FALSE(notice->isVisible());

  // The stored token has 60 s left: the restore renews it, the server is down.
  testing::awaitTask(container->read(sessionProvider)->restoreSession());
  // qWaitFor runs the event loop while it waits, which lets the failing request and the notifier's
  // reaction to it proceed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return container->read(sessionProvider)->state().isRecoveryPending; }, 5000));
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->findChild<QLabel*>()->text(), "Reconectando con Tallora…");
}

TEST_F(AppWiringTest, TheApplicationsForegroundStateReachesCoreCodeThroughTheLifecycle) {
  App app(container.get());
  const auto lifecycle = container->read(appLifecycleProvider);
  // The spy is attached after App is built, so only the two changes emitted below are counted.
  QSignalSpy reports(lifecycle.get(), &AppLifecycle::stateChanged);

  // Emitting the signal by hand stands in for the platform, so no real focus change is needed.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports.at(0).at(0).value<Qt::ApplicationState>(), Qt::ApplicationInactive);
  EXPECT_EQ(lifecycle->state(), Qt::ApplicationActive);
}

TEST_F(AppWiringTest, ThemeModeChangeCrossFadesAndIsRemembered) {
  App app(container.get());
  app.resize(1280, 800);
  app.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
  const auto themeMode = container->read(themeModeProvider);
  // The stored mode loads asynchronously; the target is chosen only once that has ended, so a late
  // load cannot change the theme underneath the test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !themeMode->state().isLoading(); }, 2000));
  // The opposite of what is shown now, so the change is a real one whichever theme the app started
  // in.
  const ThemeMode target = AppTheme::themeOf(&app).dark ? ThemeMode::light : ThemeMode::dark;

  testing::awaitTask(themeMode->setMode(target));
  EXPECT_EQ(app.themeMode(), target);
  EXPECT_TRUE(app.findChild<QLabel*>("ThemeCrossFade"));  // the old look fades out
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app.findChild<QLabel*>("ThemeCrossFade"); }, 2000));

  // A new start reads the stored choice.
  auto reread = std::make_shared<ThemeModeNotifier>(std::make_shared<PreferencesServiceImpl>(
      QDir::temp().filePath(QStringLiteral("tallora-test-%1.ini").arg(QCoreApplication::applicationPid()))));
  // The second notifier has its own preferences service and shares no object with the first, so
  // the mode it reports has to come from the file.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reread->state().isLoading(); }, 2000));
  EXPECT_EQ(reread->mode(), target);
}

}  // namespace
}  // namespace tallora
