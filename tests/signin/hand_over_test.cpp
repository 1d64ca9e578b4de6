// Handing a verified sign-in or a saved account to the session: the secure
// store and the session state always end up naming the same account.
#include "app_fixture.h"
#include "core/auth/session_notifier.h"
#include "features/auth/application/sign_in_hand_over.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;

class HandOverTest : public testing::AppFixture {
 protected:
  SignInHandOver handOver() {
    return SignInHandOver({.session = session(),
                           .taxpayer = [this] { return container->read(taxpayerProvider); },
                           .auth = container->read(authProvider)});
  }
  QString storedTenant() { return awaitTask(storage->getTenantId()).value_or(QString()); }
  QStringList savedTenants() {
    QStringList tenants;
    for (const Session& saved : awaitTask(container->read(sessionServiceProvider)->getSavedSessions())) {
      tenants << saved.tenantId;
    }
    return tenants;
  }
};

TEST_F(HandOverTest, AVerifiedSignInWhoseScreenIsGoneIsDiscardedNotLeftStaged) {
  const Session fresh = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  const auto token = awaitTask(handOver().completeSignIn(fresh, [] { return false; }));
  EXPECT_FALSE(token);
  EXPECT_FALSE(session()->state().isAuthenticated);
  EXPECT_FALSE(session()->state().isSwitchingAccount);
  EXPECT_EQ(storedTenant(), "");  // nobody was signed in before: the store is empty again
  EXPECT_TRUE(savedTenants().isEmpty());
}

TEST_F(HandOverTest, AFailedHandOverPutsThePreviousAccountBackInTheStore) {
  const Session previous = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  awaitTask(session()->saveSession(previous));
  // An access token past its time whose refresh token the server never issued.
  Session stale = sessionOf("u-2", "tenant-2", "Otra");
  stale.accessToken = sandbox::SandboxAuth::of(*sandbox)->issueAccessToken(
      "u-2", "tenant-2", QDateTime::currentDateTimeUtc().addSecs(-60));
  stale.refreshToken = "desconocido";

  EXPECT_ANY_THROW(awaitTask(handOver().completeSignIn(stale, [] { return true; })));
  EXPECT_EQ(session()->state().session, previous);
  EXPECT_FALSE(session()->state().isSwitchingAccount);
  EXPECT_EQ(storedTenant(), demo().tenantId);
  EXPECT_EQ(savedTenants(), QStringList{demo().tenantId});
  EXPECT_EQ(awaitTask(storage->getAccessToken()), previous.accessToken);
}

TEST_F(HandOverTest, ASwitchWhoseScreenIsGoneKeepsThePreviousAccountActiveAndStored) {
  const Session previous = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  const Session other = sessionOf("u-3", "tenant-3", "Tercera");
  awaitTask(container->read(sessionServiceProvider)->saveSession(other));
  awaitTask(session()->saveSession(previous));

  const auto outcome = awaitTask(handOver().switchToSavedAccount(other, [] { return false; }));
  EXPECT_FALSE(outcome.switched);
  EXPECT_EQ(session()->state().session, previous);
  EXPECT_EQ(storedTenant(), demo().tenantId);
  EXPECT_EQ(savedTenants().size(), 2);  // the chosen account stays saved
  EXPECT_FALSE(session()->state().isSwitchingAccount);
}

}  // namespace
}  // namespace tallora
