#include "core/auth/session_expired_exception.h"
#include "session_fixture.h"
#include "support/log_capture.h"

#include <QJsonDocument>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::await;

class SessionServiceTest : public testing::SessionFixture {};

TEST_F(SessionServiceTest, SavedSessionComesBackWithTheTokensTenantAndLeadsTheSavedAccounts) {
  await(service->saveSession(account(QStringLiteral("t1"))));
  auto second = account(QStringLiteral("t2"));
  second.tenantId = QStringLiteral("stale-tenant");  // the token's claim wins
  await(service->saveSession(second));

  const auto restored = await(service->getSession());
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(*restored, second.copyWith({.tenantId = QStringLiteral("t2")}));
  EXPECT_EQ(await(storage->getTenantId()), QStringLiteral("t2"));
  EXPECT_EQ(savedTenants(), QStringList({"t2", "t1"}));
}

TEST_F(SessionServiceTest, IncompleteStoredKeysCountAsNoSessionAndAreCleared) {
  await(service->saveSession(account(QStringLiteral("t1"))));
  await(storage->saveRole(QStringLiteral("  ")));

  EXPECT_EQ(await(service->getSession()), std::nullopt);
  for (const auto& key : SecureStorageKeys::session) EXPECT_FALSE(backend->contains(key)) << key.toStdString();
  EXPECT_EQ(savedTenants(), QStringList({"t1"}));
}

TEST_F(SessionServiceTest, AnExpiredTokenFailsUnlessAllowedAndThenMovesToTheFront) {
  await(service->saveSession(account(QStringLiteral("t1"), 30s)));
  await(service->saveSession(account(QStringLiteral("t2"))));
  await(service->saveSession(account(QStringLiteral("t1"), 30s)));
  await(service->saveSession(account(QStringLiteral("t2"))));  // t2 active, t1 second
  const auto expiring = account(QStringLiteral("t1"), 30s);
  await(service->saveSession(expiring));
  clock.advance(31s);

  EXPECT_THROW(await(service->getSession()), SessionExpiredException);
  const auto restored = await(service->getSession(/*allowExpired=*/true));
  EXPECT_EQ(restored, expiring);
  EXPECT_EQ(savedTenants(), QStringList({"t1", "t2"}));
}

TEST_F(SessionServiceTest, ASaveThatDoesNotReadBackLeavesNoActiveSession) {
  await(service->saveSession(account(QStringLiteral("t1"))));
  auto broken = account(QStringLiteral("t2"));
  broken.sessionId = QStringLiteral(" ");
  broken.deviceId = QString();

  try {
    await(service->saveSession(broken));
    ADD_FAILURE() << "no error";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(),
              QStringLiteral("No se pudo persistir completamente la sesión. Campos faltantes: sessionId, deviceId"));
  }
  for (const auto& key : SecureStorageKeys::session) EXPECT_FALSE(backend->contains(key)) << key.toStdString();
  EXPECT_EQ(savedTenants(), QStringList({"t1"}));
}

TEST_F(SessionServiceTest, AnUnreadableTokenFailsTheSaveBeforeAnythingIsWritten) {
  auto broken = account(QStringLiteral("t1"));
  broken.accessToken = QStringLiteral("not-a-jwt");
  EXPECT_THROW(await(service->saveSession(broken)), FormatException);
  for (const auto& key : SecureStorageKeys::session) EXPECT_FALSE(backend->contains(key)) << key.toStdString();
}

TEST_F(SessionServiceTest, SavedAccountsKeepOnePerTenantAndDropOnlyTheUnreadableEntries) {
  tallora::testing::LogCapture logs;
  auto named = account(QStringLiteral("t3"), 1h, {{"name", "Nombre del token"}});
  named.fullName.clear();
  auto noFullName = named.toJson();
  noFullName.remove(QStringLiteral("fullName"));
  auto unreadableToken = account(QStringLiteral("t4")).toJson();
  unreadableToken.insert(QStringLiteral("accessToken"), QStringLiteral("secret-head.secret-body"));
  auto missingRole = account(QStringLiteral("t5")).toJson();
  missingRole.remove(QStringLiteral("role"));
  auto duplicate = account(QStringLiteral("t1")).toJson();
  duplicate.insert(QStringLiteral("refreshToken"), QStringLiteral("older-refresh"));
  const QJsonArray stored{account(QStringLiteral("t1")).toJson(), unreadableToken, QStringLiteral("x"),
                          noFullName, missingRole, duplicate, account(QStringLiteral("t2")).toJson()};
  await(storage->write(SecureStorageKeys::savedCompanyAccounts,
                       QString::fromUtf8(QJsonDocument(stored).toJson())));

  const auto sessions = await(service->getSavedSessions());

  ASSERT_EQ(sessions.size(), 3);
  EXPECT_EQ(sessions[0], account(QStringLiteral("t1")));
  EXPECT_EQ(sessions[1].fullName, QStringLiteral("Nombre del token"));
  EXPECT_EQ(sessions[2], account(QStringLiteral("t2")));
  const QJsonArray rewritten = savedAccountsJson();
  ASSERT_EQ(rewritten.size(), 3);
  EXPECT_EQ(rewritten[0].toObject().value(QStringLiteral("refreshToken")), QStringLiteral("refresh-t1"));
  EXPECT_EQ(rewritten[2].toObject().value(QStringLiteral("refreshToken")), QStringLiteral("refresh-t2"));
  EXPECT_TRUE(logs.contains(QStringLiteral("Se descartaron 3 cuentas")));
  EXPECT_FALSE(logs.contains(QStringLiteral("secret")));
}

TEST_F(SessionServiceTest, ASavedListThatIsNotAJsonArrayIsDiscarded) {
  for (const auto* raw : {"{\"accessToken\":\"a\"}", "[{\"a\":1}", "   "}) {
    SCOPED_TRACE(raw);
    await(storage->write(SecureStorageKeys::savedCompanyAccounts, QString::fromUtf8(raw)));
    EXPECT_TRUE(await(service->getSavedSessions()).isEmpty());
  }
  await(storage->write(SecureStorageKeys::savedCompanyAccounts, QStringLiteral("not json")));
  EXPECT_TRUE(await(service->getSavedSessions()).isEmpty());
  EXPECT_FALSE(backend->contains(SecureStorageKeys::savedCompanyAccounts));
}

TEST_F(SessionServiceTest, RemovingASavedAccountKeepsTheOthersAndTheActiveSession) {
  await(service->saveSession(account(QStringLiteral("t1"))));
  await(service->saveSession(account(QStringLiteral("t2"))));
  await(service->saveSession(account(QStringLiteral("t3"))));

  await(service->removeSavedSession(account(QStringLiteral("t2"))));
  EXPECT_EQ(savedTenants(), QStringList({"t3", "t1"}));
  await(service->clearSession());
  EXPECT_EQ(savedTenants(), QStringList({"t3", "t1"}));
  EXPECT_EQ(await(service->getSession()), std::nullopt);

  await(service->clearSavedSessions());
  EXPECT_FALSE(backend->contains(SecureStorageKeys::savedCompanyAccounts));
}

}  // namespace
}  // namespace tallora
