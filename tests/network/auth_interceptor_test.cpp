/*
 * Drives real requests through the app's client against the sandbox to pin when the access token
 * is renewed, which token each request carries and what is stored afterwards. A token close to its
 * end is renewed before the request goes out; a 401 renews or adopts a newer stored token and
 * retries once. The tests read the outcome from the sandbox's hit counts and received bearers, the
 * secure store and the synchronization counter. Since the clock stands still, a token's remaining
 * life is exactly what `signIn` was given.
 */
#include "api_client_fixture.h"

#include "core/storage/secure_storage_service.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
namespace SK = SecureStorageKeys;

class AuthInterceptorTest : public testing::ApiClientFixture {
 protected:
  // A request to a path that needs a signed-in user; without valid credentials the sandbox answers
  // 401.
  QCoro::Task<HttpResponse> me(HttpRequestOptions options = {}) { return api->client()->get("/sandbox/me", options); }
};

TEST_F(AuthInterceptorTest, FiveRequestsWithAnExpiringTokenShareOneRenewalAndCarryTheNewToken) {
  // 90 seconds lies inside the two-minute renewal window, so each of the five requests on its own
  // would ask for a renewal.
  const auto old = signIn(90s);

  std::vector<QCoro::Task<HttpResponse>> requests;
  // Tasks start when they are created, so all five are under way before the first is awaited;
  // awaiting each in turn here would not test sharing.
  for (int i = 0; i < 5; ++i) requests.push_back(me());
  for (auto& request : requests) EXPECT_EQ(awaitTask(std::move(request)).statusCode, 200);

  EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 1);
  // One renewal in the interceptor too: it reads the refresh token before and after the call.
  EXPECT_EQ(store->reads.value(SK::refreshToken), 2);
  const QString renewed = stored(SK::accessToken);
  EXPECT_NE(renewed, old.accessToken);
  EXPECT_NE(stored(SK::refreshToken), old.refreshToken);
  // All five carry the renewed token, so none slipped out with the old one while the renewal was
  // running.
  EXPECT_EQ(bearersSentTo("GET", "/sandbox/me"), QStringList(5, renewed));
  EXPECT_EQ(synchronizations, 1);
  // The renewal must be the first request the sandbox saw, before any of the five. It names the
  // device and the old refresh token in its body but carries no bearer token.
  const auto& renewal = sandbox->requests().front();
  EXPECT_EQ(renewal.header("X-Device-Id"), "device-1");
  EXPECT_EQ(renewal.json()["refreshToken"].toString(), old.refreshToken);
  EXPECT_TRUE(renewal.bearerToken().isEmpty());

  // Finished renewals are forgotten: a later expiring token renews again.
  clock.current = clock.current.addSecs(15 * 60);
  // The clock has moved 900 seconds, so this renews as long as the renewed token had at most 17
  // minutes (900 + 120 seconds) left.
  awaitTask(me());
  EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 2);
}

TEST_F(AuthInterceptorTest, RenewsOnlyWithinTheLastTwoMinutes) {
  struct Case {
    std::chrono::seconds left;
    bool renews;
  };
  // The limit is inclusive: 120 seconds left renews and 121 does not. A token that expired 30
  // seconds ago renews too.
  for (const Case& c : {Case{121s, false}, Case{300s, false}, Case{120s, true}, Case{-30s, true}}) {
    // Each round signs in afresh, so the count must start from zero to show only that round's
    // renewal.
    sandbox->resetHits();
    const auto tokens = signIn(c.left);
    EXPECT_EQ(awaitTask(me()).statusCode, 200);
    EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), c.renews ? 1 : 0) << c.left.count();
    EXPECT_EQ(interceptor->_shouldRefresh(tokens.accessToken), c.renews) << c.left.count();
  }
  // A token that cannot be read has no known expiry, and this check does not treat it as due for
  // renewal.
  EXPECT_FALSE(interceptor->_shouldRefresh("not-a-jwt"));
}

TEST_F(AuthInterceptorTest, ARenewalThatYieldsNothingSendsTheStoredToken) {
  enum class Fault { refusedEnvelope, serverError, malformedBody };
  for (const Fault fault : {Fault::refusedEnvelope, Fault::serverError, Fault::malformedBody}) {
    sandbox->clearFaults();
    // Set on each round, so the refusal from the first round is switched off again for the two
    // that follow.
    auth->setRefreshRefused(fault == Fault::refusedEnvelope);
    if (fault == Fault::serverError) sandbox->setFault("/auth/refresh-token", sandbox::Fault::serverError);
    if (fault == Fault::malformedBody) sandbox->setFault("/auth/refresh-token", sandbox::Fault::malformedBody);
    const auto old = signIn(90s);

    EXPECT_EQ(awaitTask(me()).statusCode, 200);
    // The old token still has 90 seconds to live, so sending it after the failed renewal succeeds,
    // and the stored pair must be left as it was.
    EXPECT_EQ(sandbox->requests().back().bearerToken(), old.accessToken);
    EXPECT_EQ(stored(SK::accessToken), old.accessToken);
    EXPECT_EQ(stored(SK::refreshToken), old.refreshToken);
  }
  // One attempt per round over three rounds; the counter is not reset here, so a repeated attempt
  // would raise it above 3.
  EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 3);
  EXPECT_EQ(synchronizations, 0);
}

TEST_F(AuthInterceptorTest, TokensStoredByAnotherPartyDuringTheRenewalWin) {
  signIn(90s);
  // The observer is a plain callback and cannot await the two saves; the test relies on them
  // having taken effect before the renewal's reply is handled.
  auth->setRefreshObserver([this] {
    // Another renewal stores its tokens while this one's reply is on its way.
    [[maybe_unused]] auto access = storage->saveAccessToken("newer-access");
    [[maybe_unused]] auto refresh = storage->saveRefreshToken("newer-refresh");
  });

  const HttpTransportError error = failureOf(me());

  EXPECT_EQ(stored(SK::accessToken), "newer-access");
  EXPECT_EQ(stored(SK::refreshToken), "newer-refresh");
  // The first request sent after the renewal must use the token found in the store, not the one
  // the renewal brought back.
  EXPECT_EQ(bearersSentTo("GET", "/sandbox/me").value(0), "newer-access");
  EXPECT_EQ(synchronizations, 1);  // the session takes them too
  // The sandbox does not know that token: the 401 renews with "newer-refresh", which it refuses.
  EXPECT_EQ(error.statusCode(), 401);
}

TEST_F(AuthInterceptorTest, A401RenewsAndRetriesOnceWithTheNewToken) {
  // Ten minutes is well outside the renewal window, so any renewal seen here is caused by the 401
  // and not by the token's age.
  signIn(10min);
  // Readable and unexpired, but not signed by the sandbox: the server answers 401.
  const QString forged = sandbox::SandboxAuth(*sandbox).issueAccessToken("user-1", "tenant-1", clock.current.addSecs(600));
  awaitTask(storage->saveAccessToken(forged));

  const HttpResponse response = awaitTask(me());

  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.requireJsonObject()["data"].toObject()["userId"].toString(), "user-1");
  // The order matters: the rejected token first, then the one stored by the renewal, and no third
  // attempt.
  EXPECT_EQ(bearersSentTo("GET", "/sandbox/me"), QStringList({forged, stored(SK::accessToken)}));
  // The retry is built from the original request, so the device id and default headers must still
  // be on it.
  const auto& retry = sandbox->requests().back();
  EXPECT_EQ(retry.header("X-Device-Id"), "device-1");
  EXPECT_EQ(retry.header("Accept"), "application/json");
  EXPECT_EQ(synchronizations, 1);
}

TEST_F(AuthInterceptorTest, A401AfterAnotherWindowRenewedRetriesWithItsTokenAndSpendsNothing) {
  signIn(10min);
  const QString forged = sandbox::SandboxAuth(*sandbox).issueAccessToken("user-1", "tenant-1", clock.current.addSecs(600));
  awaitTask(storage->saveAccessToken(forged));
  const auto newer = auth->issueSession("user-1", "tenant-1", "device-1", clock.current.addSecs(600));
  bool renewedElsewhere = false;
  // The gate sees each request before the sandbox answers. Returning no response lets the request
  // go on to its normal route.
  sandbox->addGate([&](const sandbox::SandboxRequest&) -> std::optional<sandbox::SandboxResponse> {
    // `exchange` returns the previous value, so the tokens are stored on the first request only
    // and the retry passes through untouched.
    if (!std::exchange(renewedElsewhere, true)) {
      // The other window stores its renewal while this request is on its way.
      [[maybe_unused]] auto access = storage->saveAccessToken(newer.accessToken);
      [[maybe_unused]] auto refresh = storage->saveRefreshToken(newer.refreshToken);
    }
    return std::nullopt;
  });

  EXPECT_EQ(awaitTask(me()).statusCode, 200);

  // The stored token differs from the one that was rejected, which tells the interceptor that
  // someone else has renewed: it retries with that token instead of asking for another.
  EXPECT_EQ(bearersSentTo("GET", "/sandbox/me"), QStringList({forged, newer.accessToken}));
  EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 0) << "the other window's refresh token stays unspent";
  EXPECT_EQ(stored(SK::refreshToken), newer.refreshToken);
}

TEST_F(AuthInterceptorTest, A401AfterTheRetryReachesTheCallerAsApiException) {
  signIn(10min);
  // The fault stays on, so the retry gets a 401 as well. Two hits and one renewal show that a
  // second 401 ends the attempt instead of starting a loop.
  sandbox->setFault("/sandbox/me", sandbox::Fault::unauthorized);

  const HttpTransportError error = failureOf(me());

  EXPECT_EQ(sandbox->hits("GET /sandbox/me"), 2);
  EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 1);
  ASSERT_TRUE(error.apiException());
  EXPECT_EQ(error.apiException()->statusCode(), 401);
  EXPECT_EQ(error.apiException()->code(), "UNAUTHORIZED");
  // The details now live in the ApiException; the raw reply is no longer attached.
  EXPECT_FALSE(error.response());
}

TEST_F(AuthInterceptorTest, PublicPathsGoWithoutTheBearerTokenAndAreNotRenewed) {
  // The token is due for renewal, so a path wrongly treated as private would show up in the
  // renewal count below.
  signIn(90s);
  const QStringList publicPaths{"/auth/login", "/auth/confirm-login", "/auth/forgot-password", "/auth/reset-password"};
  // Even a 401 on a public path renews nothing.
  for (const QString& path : publicPaths) sandbox->setFault(path, sandbox::Fault::unauthorized);
  for (const QString& path : publicPaths) {
    HttpRequestOptions options;
    // Even a header set by the caller is removed on a public path, while the device id is still
    // added.
    options.headers.set("Authorization", "Bearer set-by-caller");
    EXPECT_EQ(failureOf(api->client()->post(path, QJsonObject{}, options)).statusCode(), 401);
    const auto& sent = sandbox->requests().back();
    EXPECT_FALSE(sent.headers.contains("authorization")) << path.toStdString();
    EXPECT_EQ(sent.header("X-Device-Id"), "device-1");
  }
  EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 0);
  sandbox->clearFaults();

  // Only the exact path is public.
  failureOf(api->client()->post("/auth/login/", QJsonObject{}));
  // The trailing slash makes this a different path, so it gets the bearer token like any private
  // one.
  EXPECT_FALSE(sandbox->requests().back().bearerToken().isEmpty());
}

TEST_F(AuthInterceptorTest, WhenTheStoreFailsOnceTheRequestGoesOutWithWhatIsStored) {
  const auto tokens = signIn(10min);
  HttpRequestOptions options;
  options.headers.set("Authorization", "Bearer set-by-caller");

  // One failing read: the first lookup throws and the fallback's second lookup finds the device
  // id. The public path must still lose the caller's header in that fallback.
  store->failingReads.insert(SK::deviceId, 1);
  failureOf(api->client()->post("/auth/login", QJsonObject{}, options));
  EXPECT_FALSE(sandbox->requests().back().headers.contains("authorization"));
  EXPECT_EQ(sandbox->requests().back().header("X-Device-Id"), "device-1");

  // The same on a private path, where the second read has to bring back the stored token.
  store->failingReads.insert(SK::accessToken, 1);
  EXPECT_EQ(awaitTask(me()).statusCode, 200);
  EXPECT_EQ(sandbox->requests().back().bearerToken(), tokens.accessToken);

  // Failing again in the fallback: the caller gets the store's failure.
  store->failingReads.insert(SK::accessToken, 2);
  // Two failures use up the first read and the fallback's. The error stays a StateError, since no
  // request was sent that could have failed in transport.
  EXPECT_THROW(awaitTask(me()), StateError);
}

TEST_F(AuthInterceptorTest, RenewalsOfTheSameTokenOnTheSameDeviceShareOneCall) {
  const auto tokens = signIn(10min);
  auto first = refreshService->refreshToken("device-1", tokens.refreshToken);
  // Blanks around the device id and a line break after the token must not make this a different
  // renewal; it joins the first one.
  auto second = refreshService->refreshToken(" device-1 ", tokens.refreshToken + "\n");
  // Another device with the same token gets a call of its own, so two calls are expected: one
  // shared by the first pair and this one.
  auto other = refreshService->refreshToken("device-2", tokens.refreshToken);

  const auto a = awaitTask(std::move(first));
  const auto b = awaitTask(std::move(second));
  EXPECT_THROW(awaitTask(std::move(other)), HttpTransportError);  // bound to device-1
  EXPECT_TRUE(a.success);
  EXPECT_EQ(a.data, b.data);
  EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 2);

  // Once done the renewal is forgotten: the same token is sent again (and refused, as rotated).
  EXPECT_THROW(awaitTask(refreshService->refreshToken("device-1", tokens.refreshToken)), HttpTransportError);
  EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 3);
}

}  // namespace
}  // namespace tallora
