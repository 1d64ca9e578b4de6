/*
 * Drives the session service through saves, restores, removals and failures, and checks both its
 * answers and the raw stored keys. Two things are stored side by side: the active session, spread
 * over several keys, and a list of saved accounts with one entry per tenant, latest save first.
 * Clearing the active session, or losing it to incomplete data, leaves the list alone. The
 * fixture's manual clock decides when a token has expired.
 */
#include "core/auth/session_expired_exception.h"
#include "recording_secure_store.h"
#include "session_fixture.h"
#include "support/log_capture.h"

#include <QJsonDocument>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;

class SessionServiceTest : public testing::SessionFixture {};

TEST_F(SessionServiceTest, SavedSessionComesBackWithTheTokensTenantAndLeadsTheSavedAccounts) {
  awaitTask(service->saveSession(account(QStringLiteral("t1"))));
  auto second = account(QStringLiteral("t2"));
  second.tenantId = QStringLiteral("stale-tenant");  // the token's claim wins
  awaitTask(service->saveSession(second));

  const auto restored = awaitTask(service->getSession());
  ASSERT_TRUE(restored.has_value());
  // Apart from the tenant, everything comes back as it was saved.
  EXPECT_EQ(*restored, second.copyWith({.tenantId = QStringLiteral("t2")}));
  EXPECT_EQ(awaitTask(storage->getTenantId()), QStringLiteral("t2"));
  EXPECT_EQ(savedTenants(), QStringList({"t2", "t1"}));
}

TEST_F(SessionServiceTest, IncompleteStoredKeysCountAsNoSessionAndAreCleared) {
  awaitTask(service->saveSession(account(QStringLiteral("t1"))));
  // A role of nothing but spaces counts as missing, and one missing field is enough to drop the
  // whole session.
  awaitTask(storage->saveRole(QStringLiteral("  ")));

  EXPECT_EQ(awaitTask(service->getSession()), std::nullopt);
  for (const auto& key : SecureStorageKeys::session) EXPECT_FALSE(backend->contains(key)) << key.toStdString();
  EXPECT_EQ(savedTenants(), QStringList({"t1"}));
}

TEST_F(SessionServiceTest, AnExpiredTokenFailsUnlessAllowedAndThenMovesToTheFront) {
  awaitTask(service->saveSession(account(QStringLiteral("t1"), 30s)));
  awaitTask(service->saveSession(account(QStringLiteral("t2"))));
  awaitTask(service->saveSession(account(QStringLiteral("t1"), 30s)));
  awaitTask(service->saveSession(account(QStringLiteral("t2"))));  // t2 active, t1 second
  const auto expiring = account(QStringLiteral("t1"), 30s);
  awaitTask(service->saveSession(expiring));
  // One second past the token's 30 s.
  clock.advance(31s);

  // The failure leaves the stored keys in place, which is why the next call can still restore the
  // session.
  EXPECT_THROW(awaitTask(service->getSession()), SessionExpiredException);
  const auto restored = awaitTask(service->getSession(/*allowExpired=*/true));
  EXPECT_EQ(restored, expiring);
  EXPECT_EQ(savedTenants(), QStringList({"t1", "t2"}));
}

TEST_F(SessionServiceTest, ASaveThatDoesNotReadBackLeavesNoActiveSession) {
  awaitTask(service->saveSession(account(QStringLiteral("t1"))));
  auto broken = account(QStringLiteral("t2"));
  // Blank and null both count as missing, so both names appear in the message.
  broken.sessionId = QStringLiteral(" ");
  broken.deviceId = QString();

  try {
    awaitTask(service->saveSession(broken));
    ADD_FAILURE() << "no error";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(),
              QStringLiteral("No se pudo persistir completamente la sesión. Campos faltantes: sessionId, deviceId"));
  }
  // The failed save takes the previous active session with it: t1 survives only as a saved
  // account, and t2 is not added to the list.
  for (const auto& key : SecureStorageKeys::session) EXPECT_FALSE(backend->contains(key)) << key.toStdString();
  EXPECT_EQ(savedTenants(), QStringList({"t1"}));
}

TEST_F(SessionServiceTest, AnUnreadableTokenFailsTheSaveBeforeAnythingIsWritten) {
  auto broken = account(QStringLiteral("t1"));
  broken.accessToken = QStringLiteral("not-a-jwt");
  // The token is decoded before the first write, so there is nothing to undo.
  EXPECT_THROW(awaitTask(service->saveSession(broken)), FormatException);
  for (const auto& key : SecureStorageKeys::session) EXPECT_FALSE(backend->contains(key)) << key.toStdString();
}

TEST_F(SessionServiceTest, SavedAccountsKeepOnePerTenantAndDropOnlyTheUnreadableEntries) {
  tallora::testing::LogCapture logs;
  // The name is in the token's claims only: the field is emptied here and its JSON key removed
  // below, so it has to be filled in from the token.
  auto named = account(QStringLiteral("t3"), 1h, {{"name", "Nombre del token"}});
  named.fullName.clear();
  auto noFullName = named.toJson();
  noFullName.remove(QStringLiteral("fullName"));
  auto unreadableToken = account(QStringLiteral("t4")).toJson();
  unreadableToken.insert(QStringLiteral("accessToken"), QStringLiteral("secret-head.secret-body"));
  auto missingRole = account(QStringLiteral("t5")).toJson();
  missingRole.remove(QStringLiteral("role"));
  auto duplicate = account(QStringLiteral("t1")).toJson();
  // The different refresh token tells the two t1 entries apart; the check on the rewritten list
  // shows that the first one wins.
  duplicate.insert(QStringLiteral("refreshToken"), QStringLiteral("older-refresh"));
  // Of the seven entries, three cannot be read (a bad token, a bare string, a missing role) and
  // one repeats t1, which leaves t1, t3 and t2 in their stored order. The log counts the three
  // unreadable ones and not the duplicate.
  const QJsonArray stored{account(QStringLiteral("t1")).toJson(), unreadableToken, QStringLiteral("x"),
                          noFullName, missingRole, duplicate, account(QStringLiteral("t2")).toJson()};
  awaitTask(storage->write(SecureStorageKeys::savedCompanyAccounts,
                       QString::fromUtf8(QJsonDocument(stored).toJson())));

  const auto sessions = awaitTask(service->getSavedSessions());

  ASSERT_EQ(sessions.size(), 3);
  EXPECT_EQ(sessions[0], account(QStringLiteral("t1")));
  EXPECT_EQ(sessions[1].fullName, QStringLiteral("Nombre del token"));
  EXPECT_EQ(sessions[2], account(QStringLiteral("t2")));
  // Reading also writes the cleaned list back to storage.
  const QJsonArray rewritten = savedAccountsJson();
  ASSERT_EQ(rewritten.size(), 3);
  EXPECT_EQ(rewritten[0].toObject().value(QStringLiteral("refreshToken")), QStringLiteral("refresh-t1"));
  EXPECT_EQ(rewritten[2].toObject().value(QStringLiteral("refreshToken")), QStringLiteral("refresh-t2"));
  EXPECT_TRUE(logs.contains(QStringLiteral("Se descartaron 3 cuentas")));
  // The bad token contains this word, so its text must not reach the log.
  EXPECT_FALSE(logs.contains(QStringLiteral("secret")));
}

TEST_F(SessionServiceTest, ASavedListThatIsNotAJsonArrayIsDiscarded) {
  // Valid JSON that is not an array, an array that is never closed, and blanks all read as an
  // empty list.
  for (const auto* raw : {"{\"accessToken\":\"a\"}", "[{\"a\":1}", "   "}) {
    SCOPED_TRACE(raw);
    awaitTask(storage->write(SecureStorageKeys::savedCompanyAccounts, QString::fromUtf8(raw)));
    EXPECT_TRUE(awaitTask(service->getSavedSessions()).isEmpty());
  }
  awaitTask(storage->write(SecureStorageKeys::savedCompanyAccounts, QStringLiteral("not json")));
  EXPECT_TRUE(awaitTask(service->getSavedSessions()).isEmpty());
  // The unusable value is removed from the store, not just ignored.
  EXPECT_FALSE(backend->contains(SecureStorageKeys::savedCompanyAccounts));
}

TEST_F(SessionServiceTest, RemovingASavedAccountKeepsTheOthersAndTheActiveSession) {
  awaitTask(service->saveSession(account(QStringLiteral("t1"))));
  awaitTask(service->saveSession(account(QStringLiteral("t2"))));
  awaitTask(service->saveSession(account(QStringLiteral("t3"))));

  awaitTask(service->removeSavedSession(account(QStringLiteral("t2"))));
  EXPECT_EQ(savedTenants(), QStringList({"t3", "t1"}));
  // Ends the active session, t3, but keeps t3 among the saved accounts.
  awaitTask(service->clearSession());
  EXPECT_EQ(savedTenants(), QStringList({"t3", "t1"}));
  EXPECT_EQ(awaitTask(service->getSession()), std::nullopt);

  awaitTask(service->clearSavedSessions());
  EXPECT_FALSE(backend->contains(SecureStorageKeys::savedCompanyAccounts));
}

// The queues are process-wide: work queued by a service may run after the
// service and its clock are gone (a closed window, a finished test).
TEST_F(SessionServiceTest, QueuedWorkRunsAfterItsServiceAndClockAreGone) {
  // Starts at the fixture's time, from which the token's life is counted, so the token has not
  // expired for this service.
  auto ownClock = std::make_unique<testing::ManualClock>(clock.now());
  auto answeringLater = std::make_shared<SecureStorageServiceImpl>(std::make_shared<testing::RecordingSecureStore>());
  auto ownService = std::make_shared<SessionServiceImpl>(answeringLater, *ownClock);
  const Session stored = account(QStringLiteral("t1"));

  auto saving = ownService->saveSession(stored);  // holds the active-session queue while the store answers
  auto reading = ownService->getSession();        // waits its turn behind the save
  // Both calls have started and neither has finished. From here on the queued work may rely only
  // on what it holds itself, including for the expiry check when the session is read back.
  ownService.reset();
  ownClock.reset();

  awaitTask(std::move(saving));
  EXPECT_EQ(awaitTask(std::move(reading)), stored);
}

}  // namespace
}  // namespace tallora
