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

}  // namespace
}  // namespace tallora
