// From the owner's administration to the cashier's first invoice, over real
// HTTP against the sandbox: the owner creates a cashier on "Caja 2", the
// cashier sets a password through the mailed link and signs in with the
// one-time code, and the point of sale offers that point alone. A blocked
// cashier is refused at sign-in with the server's message, and one still
// signed in loses the session at once, with that reason, and invoices nothing.
#include "core/network/network_providers.h"
#include "sandbox_api/session_events.h"
#include "support/sandbox_sessions.h"
#include "features/auth/data/datasources/auth_remote_data_source.h"
#include "features/auth/data/datasources/password_requests.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "users/users_fixture.h"

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

class CashierEndToEndTest : public UsersFixture {
 protected:
  void SetUp() override {
    UsersFixture::SetUp();
    client = container->read(apiClientProvider)->client();
    repository = std::make_shared<AuthRepositoryImpl>(std::make_shared<AuthRemoteDataSourceImpl>(client));
  }

  // The owner creates Luis as a cashier on `pointId`; his password then comes
  // from the recovery link, as a new person's would.
  AdminUser createCashier(const QString& pointId) {
    signInAs(QStringLiteral("OWNER"));
    load();
    awaitTask(admin()->create({.email = kEmail, .password = QStringLiteral("temporal-123"),
                               .firstName = QStringLiteral("Luis"), .lastName = QStringLiteral("Paredes"),
                               .role = QStringLiteral("CASHIER"), .identification = QStringLiteral("1712345678"),
                               .emissionPointId = pointId}));
    const std::optional<AdminUser> luis = listed(kEmail);
    if (!luis) ADD_FAILURE() << list().errorText().toStdString();
    return luis.value_or(AdminUser{});
  }
  void setPasswordThroughTheLink(const AdminUser& user) {
    awaitTask(admin()->requestPasswordReset(user));
    const std::optional<QString> token = signin->lastResetToken(kEmail);
    ASSERT_TRUE(token);
    awaitTask(sendPasswordReset(client, *token, kPassword, kPassword));
  }

  // Luis, a cashier on "Caja 1", signed in on this app with his own session.
  AdminUser signedInCashier() {
    const AdminUser luis = createCashier(QStringLiteral("ep-m1"));
    setPasswordThroughTheLink(luis);
    const AuthUser user = awaitTask(repository->login({kEmail, kPassword}));
    Session session = awaitTask(repository->verifyOtp({user.userId, signin->otpCode()}));
    awaitTask(storage->saveDeviceId(session.deviceId));
    awaitTask(container->read(sessionProvider)->saveSession(session));
    EXPECT_TRUE(container->read(sessionProvider)->state().isAuthenticated);
    return luis;
  }
  // The owner blocks Luis from another device, over HTTP with the owner's own session.
  void ownerBlocks(const AdminUser& luis) {
    const Session owner = sandboxSession(*sandbox, QStringLiteral("user-1"), kTenant, QStringLiteral("Rosa Andrade"));
    HttpClient ownersApp(HttpClientOptions{.baseUrl = sandbox->baseUrl()});
    HttpRequestOptions options;
    options.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + owner.accessToken);
    options.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    const HttpResponse reply = awaitTask(ownersApp.patch(
        QStringLiteral("/users/") + luis.id + QStringLiteral("/status"),
        QJsonValue(QJsonObject{{"status", "BLOCKED"}, {"reason", "Faltante de caja"}}), options));
    EXPECT_EQ(reply.statusCode, 200);
  }
  const SessionState& sessionState() { return container->read(sessionProvider)->state(); }

  static inline const QString kBlockedNotice =
      QStringLiteral("Tu sesión se cerró. Tu cuenta está bloqueada. Comunícate con el propietario de la empresa.");
  static inline const QString kEmail = QStringLiteral("luis.caja@andina.ec");
  static inline const QString kPassword = QStringLiteral("caja-nueva-2026");
  std::shared_ptr<HttpClient> client;
  std::shared_ptr<AuthRepository> repository;
};

TEST_F(CashierEndToEndTest, TheOwnersNewCashierSignsInAndInvoicesOnlyOnTheAssignedPoint) {
  const AdminUser luis = createCashier(QStringLiteral("ep-m2"));
  ASSERT_TRUE(luis.assignment);
  EXPECT_EQ(luis.assignment->establishmentCode + u'-' + luis.assignment->emissionPointCode, "001-003");
  setPasswordThroughTheLink(luis);

  const AuthUser user = awaitTask(repository->login({kEmail, kPassword}));
  const Session session = awaitTask(repository->verifyOtp({user.userId, signin->otpCode()}));
  EXPECT_EQ(session.role, "CASHIER");
  awaitTask(storage->saveAccessToken(session.accessToken));
  container->read(sessionProvider)->activateStagedSession(session);

  // Only the establishment and the point assigned to him are offered.
  ASSERT_TRUE(awaitTask(flow()->initialize())) << flow()->state().errorMessage.value_or(QString()).toStdString();
  EXPECT_EQ(flow()->state().establishment->id, kMain);
  EXPECT_EQ(flow()->state().emissionPoint->id, "ep-m2");
  QStringList offered;
  for (const EmissionPoint& point : container->read(emissionPointsProvider(kMain))->state().emissionPoints) {
    offered << point.id;
  }
  EXPECT_EQ(offered, QStringList{"ep-m2"});
  EXPECT_EQ(container->read(establishmentsProvider)->state().establishments.size(), 1);

  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 2);
  const auto invoice = awaitTask(checkout()->checkout());
  ASSERT_TRUE(invoice) << checkout()->state().error.value_or(QString()).toStdString();
  EXPECT_EQ(invoice->sequential, "000000007");
  EXPECT_EQ(draft().ptoEmissionId, "ep-m2");
}

TEST_F(CashierEndToEndTest, ABlockedCashierIsRefusedAtSignInWithTheServersMessage) {
  const AdminUser luis = createCashier(QStringLiteral("ep-m2"));
  setPasswordThroughTheLink(luis);
  awaitTask(admin()->changeStatus(luis, QStringLiteral("BLOCKED"), QStringLiteral("Faltante de caja")));

  AuthProvider notifier{LoginUseCase(repository), VerifyOtpUseCase(repository)};
  awaitTask(notifier.login(kEmail, kPassword));
  EXPECT_FALSE(notifier.state().user);
  EXPECT_EQ(notifier.state().errorMessage,
            "Tu cuenta está bloqueada. Comunícate con el propietario de la empresa.");
  // A wrong password learns nothing of the block.
  awaitTask(notifier.login(kEmail, QStringLiteral("otra-clave")));
  EXPECT_EQ(notifier.state().errorMessage, "Correo o contraseña incorrectos.");

  const std::optional<AdminUser> blocked = listed(kEmail);
  ASSERT_TRUE(blocked);
  awaitTask(admin()->changeStatus(*blocked, QStringLiteral("ACTIVE"), QStringLiteral("Aclarado")));
  awaitTask(notifier.login(kEmail, kPassword));
  EXPECT_TRUE(notifier.state().user);
}

// The app listening on the session event stream ends the session the moment
// the owner blocks the cashier, before he tries anything.
TEST_F(CashierEndToEndTest, BlockingASignedInCashierEndsHisSessionThroughTheEventStream) {
  const AdminUser luis = signedInCashier();
  auto monitor = container->watch(sessionRevocationMonitorProvider);
  auto* events = sandbox::SessionEvents::of(*sandbox);
  ASSERT_TRUE(waitFor([&] { return events->isOpen(luis.id); }));

  ownerBlocks(luis);
  ASSERT_TRUE(waitFor([&] { return !sessionState().isAuthenticated && !sessionState().isLoading; }));
  EXPECT_FALSE(sessionState().session);
  EXPECT_EQ(sessionState().endNotice, kBlockedNotice);
  EXPECT_FALSE(awaitTask(storage->getAccessToken()));
}

// Without the stream (a dropped connection), the next request is refused, no
// invoice is made, and the app ends the session with the server's reason.
TEST_F(CashierEndToEndTest, ABlockedCashiersNextRequestIsRefusedAndEndsHisSession) {
  const AdminUser luis = signedInCashier();
  ASSERT_TRUE(awaitTask(flow()->initialize())) << flow()->state().errorMessage.value_or(QString()).toStdString();
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 2);
  const qsizetype invoicesBefore = invoices->invoices().size();

  ownerBlocks(luis);
  const auto invoice = awaitTask(checkout()->checkout());
  EXPECT_FALSE(invoice);
  EXPECT_EQ(invoices->invoices().size(), invoicesBefore);
  ASSERT_TRUE(waitFor([&] { return !sessionState().isAuthenticated && !sessionState().isLoading; }));
  EXPECT_EQ(sessionState().endNotice, kBlockedNotice);
  // His token and its renewal are refused alike: nothing of the session works any more.
  EXPECT_EQ(sandbox->hits(QStringLiteral("POST /auth/refresh-token")), 0);
}

}  // namespace
}  // namespace tallora::testing
