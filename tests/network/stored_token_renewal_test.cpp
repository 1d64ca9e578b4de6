#include "api_client_fixture.h"

#include "core/network/stored_token_renewal.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
namespace SK = SecureStorageKeys;

class StoredTokenRenewalTest : public testing::ApiClientFixture {};

// A token that another party stored is taken instead of spending the refresh
// token only while it outlives the renewal margin: an expired or expiring one
// would be refused, or renewed again at once.
TEST_F(StoredTokenRenewalTest, AStoredTokenIsAdoptedOnlyWhenItOutlivesTheMargin) {
  struct Case {
    std::chrono::seconds storedLeft;
    StoredRenewal::Outcome outcome;
  };
  const QDateTime renewBefore = clock.current.addSecs(120);
  for (const Case& c : {Case{-60s, StoredRenewal::Outcome::renewed}, Case{60s, StoredRenewal::Outcome::renewed},
                        Case{119s, StoredRenewal::Outcome::renewed}, Case{121s, StoredRenewal::Outcome::adopted},
                        Case{10min, StoredRenewal::Outcome::adopted}}) {
    SCOPED_TRACE(c.storedLeft.count());
    sandbox->resetHits();
    const auto sent = signIn(10min);
    // Named: a token like the sent one to the second would be the sent one.
    const QString other = auth->issueAccessToken("user-1", "tenant-1", clock.current.addSecs(c.storedLeft.count()),
                                                 QStringLiteral("Otra ventana"));
    awaitTask(storage->saveAccessToken(other));

    const StoredRenewal renewal =
        awaitTask(renewStoredTokens(storage, refreshService, "device-1", sent.accessToken, renewBefore));

    EXPECT_EQ(renewal.outcome, c.outcome);
    const bool renewed = c.outcome == StoredRenewal::Outcome::renewed;
    EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), renewed ? 1 : 0);
    EXPECT_EQ(renewal.accessToken, stored(SK::accessToken));
    EXPECT_EQ(renewed, renewal.accessToken != other);
  }
}

// A logout in another window marks the session closed before it clears the
// keys: the renewal whose reply comes after it stores nothing.
TEST_F(StoredTokenRenewalTest, AReplyAfterALogoutOfTheSessionStoresNothing) {
  struct Case {
    const char* what;
    QString closed;
    StoredRenewal::Outcome outcome;
  };
  for (const Case& c : {Case{"this session", "session-1", StoredRenewal::Outcome::closed},
                        Case{"an earlier session", "session-0", StoredRenewal::Outcome::renewed}}) {
    SCOPED_TRACE(c.what);
    signIn(1min);
    awaitTask(storage->saveSessionId("session-1"));
    auth->setRefreshObserver([this, closed = c.closed] {
      awaitTask(storage->saveClosedSessionId(closed));
      awaitTask(storage->clearSession());
    });

    const StoredRenewal renewal =
        awaitTask(renewStoredTokens(storage, refreshService, "device-1", QString(), clock.current.addSecs(120)));

    EXPECT_EQ(renewal.outcome, c.outcome);
    const bool kept = c.outcome == StoredRenewal::Outcome::renewed;
    EXPECT_EQ(stored(SK::accessToken).isEmpty(), !kept);
    EXPECT_EQ(stored(SK::refreshToken).isEmpty(), !kept);
    auth->setRefreshObserver({});
  }
}

// The logout of another process may land after the reply was checked against
// the mark, before either of the pair's writes: the renewal takes back what
// it wrote, and nothing of the session is left in the store.
TEST_F(StoredTokenRenewalTest, ALogoutBetweenTheReplyAndTheWritesLeavesNothingStored) {
  for (const QString& written : {SK::accessToken, SK::refreshToken}) {
    SCOPED_TRACE(written.toStdString());
    signIn(1min);
    awaitTask(storage->saveSessionId("session-1"));
    awaitTask(storage->remove(SK::closedSessionId));
    store->closingSessionId = "session-1";
    store->logOutBeforeWriting = written;

    const StoredRenewal renewal =
        awaitTask(renewStoredTokens(storage, refreshService, "device-1", QString(), clock.current.addSecs(120)));

    EXPECT_TRUE(store->logOutBeforeWriting.isEmpty());
    EXPECT_EQ(renewal.outcome, StoredRenewal::Outcome::closed);
    for (const QString& key : SK::session) EXPECT_EQ(stored(key), QString()) << key.toStdString();
  }
}

// A renewal for one session never spends, nor takes, the tokens of another
// one stored meanwhile (a sign-in in another window).
TEST_F(StoredTokenRenewalTest, AnotherSessionInTheStoreIsNeitherSpentNorTaken) {
  struct Case {
    const char* what;
    QString closed;
    StoredRenewal::Outcome outcome;
  };
  for (const Case& c : {Case{"the renewed session was closed", "session-1", StoredRenewal::Outcome::closed},
                        Case{"it was not", "session-0", StoredRenewal::Outcome::replaced}}) {
    SCOPED_TRACE(c.what);
    sandbox->resetHits();
    const auto other = signIn(1min);
    awaitTask(storage->saveSessionId("session-2"));
    awaitTask(storage->saveClosedSessionId(c.closed));

    const StoredRenewal renewal = awaitTask(renewStoredTokens(storage, refreshService, "device-1", QString(),
                                                              clock.current.addSecs(120), "session-1"));

    EXPECT_EQ(renewal.outcome, c.outcome);
    EXPECT_EQ(renewal.accessToken, QString());
    EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 0);
    EXPECT_EQ(stored(SK::refreshToken), other.refreshToken);
  }
}

}  // namespace
}  // namespace tallora
