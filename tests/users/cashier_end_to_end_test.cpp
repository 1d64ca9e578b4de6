// From the owner's administration to the cashier's first invoice, over real
// HTTP against the sandbox: the owner creates a cashier on "Caja 2", the
// cashier sets a password through the mailed link and signs in with the
// one-time code, and the point of sale offers that point alone. A blocked
// cashier is refused at sign-in with the server's message.
#include "core/network/network_providers.h"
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

}  // namespace
}  // namespace tallora::testing
