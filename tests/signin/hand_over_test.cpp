// Handing a verified sign-in or a saved account to the session: the secure
// store and the session state always end up naming the same account.
#include "app_fixture.h"
#include "core/auth/session_notifier.h"
#include "core/errors/app_errors.h"
#include "features/auth/application/sign_in_hand_over.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "qt_printers.h"
#include "sandbox_api/taxpayer_routes.h"
#include "support/wait_for.h"

#include <QHttpServer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using sandbox::SandboxTaxpayers;
using testing::awaitTask;

class HandOverTest : public testing::AppFixture {
 protected:
  SignInHandOver handOver() {
    // The session and the auth object are read now, but the company's provider is passed as a
    // function and read only when the hand-over asks for it. Each call builds a new hand-over over
    // the same shared state.
    return SignInHandOver({.session = session(),
                           .taxpayer = [this] { return container->read(taxpayerProvider); },
                           .auth = container->read(authProvider)});
  }
  // A missing tenant id reads as an empty string, so "nobody is stored" can be compared like any
  // other value.
  QString storedTenant() { return awaitTask(storage->getTenantId()).value_or(QString()); }
  QStringList savedTenants() {
    QStringList tenants;
    // Asks the session service rather than the session state, so the tests can see the two
    // disagree.
    for (const Session& saved : awaitTask(container->read(sessionServiceProvider)->getSavedSessions())) {
      tenants << saved.tenantId;
    }
    return tenants;
  }
};

TEST_F(HandOverTest, AVerifiedSignInWhoseScreenIsGoneIsDiscardedNotLeftStaged) {
  const Session fresh = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  // The callback says whether the screen still wants the result. Here it answers no from the
  // start, so the hand-over must return no token and undo what it had prepared.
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
  // The token ran out 60 seconds ago, which forces a renewal, and the unknown refresh token makes
  // that renewal fail. The callback below answers true, so the failure comes from the server and
  // not from an abandoned screen.
  stale.accessToken = sandbox::SandboxAuth::of(*sandbox)->issueAccessToken(
      "u-2", "tenant-2", QDateTime::currentDateTimeUtc().addSecs(-60));
  stale.refreshToken = "desconocido";

  EXPECT_ANY_THROW(awaitTask(handOver().completeSignIn(stale, [] { return true; })));
  EXPECT_EQ(session()->state().session, previous);
  EXPECT_FALSE(session()->state().isSwitchingAccount);
  EXPECT_EQ(storedTenant(), demo().tenantId);
  EXPECT_EQ(savedTenants(), QStringList{demo().tenantId});
  // The access token is checked apart from the tenant id: the store answers for each separately,
  // so one could be put back without the other.
  EXPECT_EQ(awaitTask(storage->getAccessToken()), previous.accessToken);
}

TEST_F(HandOverTest, ASwitchWhoseScreenIsGoneKeepsThePreviousAccountActiveAndStored) {
  const Session previous = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  const Session other = sessionOf("u-3", "tenant-3", "Tercera");
  // The order decides who is active: the other account is only saved through the service, then the
  // session saves the previous one and so makes it the current account.
  awaitTask(container->read(sessionServiceProvider)->saveSession(other));
  awaitTask(session()->saveSession(previous));

  const auto outcome = awaitTask(handOver().switchToSavedAccount(other, [] { return false; }));
  EXPECT_FALSE(outcome.switched);
  EXPECT_EQ(session()->state().session, previous);
  EXPECT_EQ(storedTenant(), demo().tenantId);
  EXPECT_EQ(savedTenants().size(), 2);  // the chosen account stays saved
  EXPECT_FALSE(session()->state().isSwitchingAccount);
}

// Signing in again to a company already saved, and not finishing: the saved
// account of that company (and its refresh token) stays as it was.
TEST_F(HandOverTest, ASignInThatDoesNotEndLeavesTheSavedAccountsAsTheyWere) {
  const Session previous = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  const Session older = sessionOf("u-2", "tenant-2", "Otra");
  awaitTask(container->read(sessionServiceProvider)->saveSession(older));
  awaitTask(session()->saveSession(previous));
  // Taken before the attempts and compared as a whole afterwards, so an account added, lost or
  // moved would show.
  const QList<Session> before = awaitTask(container->read(sessionServiceProvider)->getSavedSessions());
  ASSERT_EQ(before.size(), 2);

  const Session again = sessionOf("u-2", "tenant-2", "Otra");  // new tokens for the same company
  // A guard for the test itself: if both sessions had the same refresh token, overwriting the
  // older one would leave no trace to find.
  ASSERT_NE(again.refreshToken, older.refreshToken);
  // The second pass starts from whatever the first one left, so the first must have restored
  // everything for the second to hold.
  for (const bool fails : {false, true}) {
    // The screen is gone once the account is staged, or the hand-over fails there.
    std::function<bool()> stillWanted = [fails]() -> bool {
      // Thrown from inside the callback, so the hand-over fails at the very point where the other
      // pass merely learns that the screen is gone. Both ways out have to undo the same work.
      if (fails) throw StateError(QStringLiteral("falla después de preparar la cuenta"));
      return false;
    };
    if (fails) {
      EXPECT_ANY_THROW(awaitTask(handOver().completeSignIn(again, std::move(stillWanted))));
    } else {
      EXPECT_FALSE(awaitTask(handOver().completeSignIn(again, std::move(stillWanted))));
    }
    EXPECT_EQ(awaitTask(container->read(sessionServiceProvider)->getSavedSessions()), before) << fails;
    EXPECT_EQ(session()->state().session, previous);
    EXPECT_EQ(storedTenant(), demo().tenantId);
  }
}

struct SwitchCase {
  const char* name;
  // Prepares the sandbox and returns the account to choose.
  std::function<Session(sandbox::SandboxServer&)> prepare;
  // True when the chosen account must have left the saved ones after the failed switch; the
  // account signed in before stays in either case.
  bool forgotten;
  QString message;
};
// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

// HandOverTest already descends from GoogleTest's Test class, so only the parameter interface is
// added. TestWithParam would bring in a second Test base.
class HandOverSwitchTest : public HandOverTest, public ::testing::WithParamInterface<SwitchCase> {};

// Only a final refusal forgets the chosen account; the message says which happened.
TEST_P(HandOverSwitchTest, ForgetsTheChosenAccountOnlyWhenItsRefusalIsFinal) {
  const Session previous = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  // The sandbox is prepared before the two saves, so in "connection_down" both already run with
  // the server closed. The previous account is saved last, which makes it the active one.
  const Session chosen = GetParam().prepare(*sandbox);
  awaitTask(container->read(sessionServiceProvider)->saveSession(chosen));
  awaitTask(session()->saveSession(previous));

  const auto outcome = awaitTask(handOver().switchToSavedAccount(chosen, [] { return true; }, true));
  EXPECT_FALSE(outcome.switched);
  EXPECT_EQ(outcome.message, GetParam().message);
  // Saved and forgotten are opposites, hence the negation. On failure the remaining tenants are
  // printed, joined by commas.
  EXPECT_EQ(savedTenants().contains(chosen.tenantId), !GetParam().forgotten) << savedTenants().join(u',').toStdString();
  EXPECT_EQ(session()->state().session, previous);
  EXPECT_EQ(storedTenant(), demo().tenantId);
}

// An account of `tenantId` whose access token has expired, so choosing it renews first.
Session expiring(sandbox::SandboxServer& server, const QString& tenantId) {
  // Only the access token is replaced. The refresh token is still one the sandbox issued, so
  // whether the renewal succeeds depends on the fault each case sets.
  Session account = testing::sandboxSession(server, "u-5", tenantId, "Quinta");
  account.accessToken = sandbox::SandboxAuth::of(server)->issueAccessToken(
      "u-5", tenantId, QDateTime::currentDateTimeUtc().addSecs(-60));
  return account;
}

// Both endings begin with a space because they follow the sentence that gives the cause: first
// what went wrong, then what became of the account.
const QString kKept = " La cuenta sigue guardada; inténtalo de nuevo más tarde.";
const QString kForgotten = " La cuenta se quitó de tus cuentas guardadas.";

// Six causes in two groups. A server error, a reply cut short, a lost connection and a failed
// renewal may pass, so the account is kept; an unknown company and a refused renewal will not, so
// it is forgotten.
INSTANTIATE_TEST_SUITE_P(
    Causes, HandOverSwitchTest,
    ::testing::Values(
        SwitchCase{"company_server_error",
                   [](sandbox::SandboxServer& server) {
                     const QString tenant = SandboxTaxpayers::kSecondDemoTenantId;
                     // Only the next read of this company gets the 500. Its plain text "upstream
                     // exploded" must not reach the user, and the expected message has a general
                     // sentence in its place.
                     SandboxTaxpayers::of(server)->replyOnce("GET /taxpayer/" + tenant,
                                                             {500, "upstream exploded", "text/plain"});
                     return testing::sandboxSession(server, "u-5", tenant, "Quinta");
                   },
                   false,
                   "No se pudo abrir la empresa de esta cuenta: El servidor tuvo un problema y no pudo atender la "
                   "solicitud. Inténtalo de nuevo en unos minutos." + kKept},
        SwitchCase{"company_unreachable",
                   [](sandbox::SandboxServer& server) {
                     // The company's reply breaks off: no status at all, a mere outage.
                     const QString tenant = SandboxTaxpayers::kSecondDemoTenantId;
                     sandbox::SandboxResponse lost;
                     lost.dropConnection = true;
                     SandboxTaxpayers::of(server)->replyOnce("GET /taxpayer/" + tenant, lost);
                     return testing::sandboxSession(server, "u-5", tenant, "Quinta");
                   },
                   false,
                   "No se pudo abrir la empresa de esta cuenta: La respuesta del servidor llegó incompleta. Inténtalo de nuevo." + kKept},
        SwitchCase{"connection_down",
                   [](sandbox::SandboxServer& server) {
                     // Nothing answers any more: the machine lost its connection.
                     for (QTcpServer* listening : server.http().servers()) listening->close();
                     // The session is still issued after the listeners have closed, since the
                     // sandbox creates it in the test's own process and not over the network.
                     return testing::sandboxSession(server, "u-5", SandboxTaxpayers::kSecondDemoTenantId, "Quinta");
                   },
                   false,
                   "No se pudo abrir la empresa de esta cuenta: No se pudo conectar con el servidor. Verifica tu "
                   "conexión a internet." + kKept},
        SwitchCase{"company_unknown",
                   [](sandbox::SandboxServer& server) {
                     // No fault is set here: the sandbox simply has no company under this id, and
                     // that answer is taken as final.
                     return testing::sandboxSession(server, "u-5", "tenant-desconocido", "Quinta");
                   },
                   true, "No se pudo abrir la empresa de esta cuenta: El SRI no tiene registrado este contribuyente." + kForgotten},
        SwitchCase{"renewal_server_error",
                   [](sandbox::SandboxServer& server) {
                     // The expired token sends the switch to the renewal first, so it fails before
                     // any company is read. The message therefore speaks of the account and not of
                     // its company.
                     server.setFault("/auth/refresh-token", sandbox::Fault::serverError);
                     return expiring(server, SandboxTaxpayers::kSecondDemoTenantId);
                   },
                   false,
                   "No se pudo abrir la cuenta: Error interno del servidor." + kKept},
        SwitchCase{"renewal_refused",
                   [](sandbox::SandboxServer& server) {
                     // The same account and the same step as the case before, with a refusal in
                     // place of a server error. That difference alone turns "kept" into
                     // "forgotten".
                     server.setFault("/auth/refresh-token", sandbox::Fault::unauthorized);
                     return expiring(server, SandboxTaxpayers::kSecondDemoTenantId);
                   },
                   true, "La sesión de esta cuenta expiró. Vuelve a ingresar con tu contraseña." + kForgotten}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// A company read cancelled under way (its state reset meanwhile) brings back
// no reason: the switch says once that the company did not open.
TEST_F(HandOverTest, ASwitchWhoseCompanyReadIsCancelledSaysSoOnce) {
  const Session previous = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  const QString tenant = SandboxTaxpayers::kSecondDemoTenantId;
  const Session chosen = testing::sandboxSession(*sandbox, "u-5", tenant, "Quinta");
  awaitTask(container->read(sessionServiceProvider)->saveSession(chosen));
  awaitTask(session()->saveSession(previous));
  SandboxTaxpayers* taxpayers = SandboxTaxpayers::of(*sandbox);
  // Set before the switch starts, so the company's reply cannot slip through before the test is
  // ready to cancel the read.
  taxpayers->holdReplies("GET /taxpayer/" + tenant);

  // The hand-over outlives the task it runs.
  SignInHandOver running = handOver();
  auto switching = running.switchToSavedAccount(chosen, [] { return true; });
  // Waits until the request has reached the sandbox, so the reset below interrupts a read that is
  // really under way.
  ASSERT_TRUE(testing::waitFor([&] { return taxpayers->heldReplies() == 1; }));
  awaitTask(container->read(taxpayerProvider)->reset());
  // Released only after the reset, so the reply comes too late and must not bring the company
  // back.
  taxpayers->releaseHeldReplies();
  const auto outcome = awaitTask(std::move(switching));
  EXPECT_FALSE(outcome.switched);
  // The first sentence ends without the colon and cause seen in the cases above, as a cancelled
  // read gives no reason. The account is kept, because nothing final was said about it.
  EXPECT_EQ(outcome.message, "No se pudo abrir la empresa de esta cuenta." + kKept);
  EXPECT_EQ(session()->state().session, previous);
}

}  // namespace
}  // namespace tallora
