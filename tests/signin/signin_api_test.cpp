// Sign-in requests, their models and the sign-in notifier, against the sandbox.
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"
#include "features/auth/data/datasources/auth_remote_data_source.h"
#include "features/auth/data/mappers/auth_mapper.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "sandbox_api/sandbox_auth.h"
#include "qt_printers.h"
#include "signin_fixture.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;

// Both members are built on the same client, so a test can call the repository directly or go
// through the notifier and reach the same sandbox.
class SigninApiTest : public testing::SigninFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since it creates the `api` whose client the repository
    // takes.
    SigninFixture::SetUp();
    repository = std::make_shared<AuthRepositoryImpl>(std::make_shared<AuthRemoteDataSourceImpl>(api->client()));
    notifier = std::make_unique<AuthProvider>(LoginUseCase(repository), VerifyOtpUseCase(repository));
  }

  std::shared_ptr<AuthRepository> repository;
  std::unique_ptr<AuthProvider> notifier;
};

TEST_F(SigninApiTest, BothStepsYieldTheUserAndAVerifiedSession) {
  // The device id is stored before the first request, because the session checked below has to
  // carry it.
  awaitTask(storage->saveDeviceId(QStringLiteral("device-7")));
  const AuthUser user = awaitTask(repository->login({demo().email, demo().password}));
  EXPECT_EQ(user, (AuthUser{demo().userId, demo().fullName}));

  // The first step yields only a user. Its id and the code held by the sandbox are what the second
  // step turns into a session.
  const Session session = awaitTask(repository->verifyOtp({user.userId, signin->otpCode()}));
  EXPECT_EQ(session.userId, demo().userId);
  EXPECT_EQ(session.tenantId, demo().tenantId);
  EXPECT_EQ(session.role, demo().role);
  EXPECT_EQ(session.deviceId, "device-7");  // the stored device id travels with the public paths
  EXPECT_TRUE(sandbox::SandboxAuth::of(*sandbox)->verify(session.accessToken));
  // Both steps run before any session is stored, so no recorded request may carry a bearer token.
  for (const auto& request : sandbox->requests()) EXPECT_TRUE(request.bearerToken().isEmpty()) << request.path.toStdString();
}

TEST_F(SigninApiTest, TheNotifierKeepsTheUserAcrossARefusedCodeAndShowsTheServersMessage) {
  // The notifier must turn the refusal into state: awaitTask rethrows a task's failure, so an
  // escaping exception would end the test here.
  awaitTask(notifier->login(demo().email, QStringLiteral("incorrecta")));
  EXPECT_FALSE(notifier->state().isLoading);
  EXPECT_FALSE(notifier->state().user);
  // This has to be an ASSERT, because the message is dereferenced just below.
  ASSERT_TRUE(notifier->state().hasError());
  // The person reads the server's words, not the failure's technical text form.
  EXPECT_EQ(*notifier->state().errorMessage, "Correo o contraseña incorrectos.");
  notifier->clearError();
  EXPECT_EQ(notifier->state(), AuthState{});

  awaitTask(notifier->login(demo().email, demo().password));
  ASSERT_TRUE(notifier->state().user);
  // The wrong code is chosen so that it can't match by chance: "000000" normally, but "111111"
  // when the sandbox's real code is "000000".
  awaitTask(notifier->verifyOtp(demo().userId, QStringLiteral("000000") == signin->otpCode() ? "111111" : "000000"));
  EXPECT_TRUE(notifier->state().hasError());
  // The user outlives the refused code, so the retry below needs no second login.
  EXPECT_EQ(notifier->state().user, (AuthUser{demo().userId, demo().fullName}));
  EXPECT_FALSE(notifier->state().session);

  awaitTask(notifier->verifyOtp(demo().userId, signin->otpCode()));
  EXPECT_FALSE(notifier->state().hasError());
  ASSERT_TRUE(notifier->state().session);
  // The two resets differ in reach: forgetSession drops the session and keeps the user, while
  // resetFlow returns to the default state.
  notifier->forgetSession();
  EXPECT_FALSE(notifier->state().session);
  EXPECT_TRUE(notifier->state().user);
  notifier->resetFlow();
  EXPECT_EQ(notifier->state(), AuthState{});
}

// Replies of a server that breaks the rules, each on a sandbox of its own.
struct ReplyCase {
  // Becomes the suffix of the test's name, so it must be unique in the list and hold only letters,
  // digits or underscores.
  const char* name;
  // May contain the placeholder $meta, which the route fills in when it answers.
  QByteArray body;
  QString expected;  // text form of the failure, or the user id on success
};

// GoogleTest finds this overload by argument-dependent lookup and prints the short name in place
// of the raw members.
void PrintTo(const ReplyCase& reply, std::ostream* out) { *out << reply.name; }

// A bare JSON member without outer braces, so it can be spliced in before a body's closing brace.
constexpr const char* kMeta = R"("meta":{"timestamp":"2024-01-01T08:00:00Z","path":"/auth/login"})";

class SigninReplyTest : public testing::SigninFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SigninReplyTest, ReadsTheEnvelopeStrictly) {
  const ReplyCase& reply = GetParam();
  sandbox::SandboxServer odd;
  odd.route("POST", "/auth/login", [&reply](const sandbox::SandboxRequest&) {
    // The body is copied first because replace() edits in place and the parameter is const. A body
    // without the placeholder, such as [1,2], is sent unchanged.
    return sandbox::SandboxResponse{200, QByteArray(reply.body).replace("$meta", kMeta)};
  });
  ASSERT_NE(odd.listen(0), 0);
  // Only the base URL differs from the options the app would use, so the reply is read under the
  // usual client settings.
  HttpClientOptions options = ApiClient::environmentOptions();
  options.baseUrl = odd.baseUrl();
  auto client = std::make_shared<HttpClient>(options);
  AuthRepositoryImpl oddRepository(std::make_shared<AuthRemoteDataSourceImpl>(client));
  try {
    // One expected text serves both outcomes. If a case meant to fail succeeds, its user id won't
    // equal the exception text, so the test still fails.
    EXPECT_EQ(awaitTask(oddRepository.login({"a@b.co", "x"})).userId, reply.expected);
  } catch (const AppError& error) {
    EXPECT_EQ(error.toString(), reply.expected);
  }
}

// Each reply goes out with HTTP status 200, so the outcome depends on the body alone. "noData"
// claims success with code OK and still has to end as an ApiException, while "nullName" must name
// the offending field.
INSTANTIATE_TEST_SUITE_P(
    Replies, SigninReplyTest,
    ::testing::Values(
        ReplyCase{"ok", R"({"success":true,"code":"OK","message":"OK","data":{"userId":"u-1","fullName":"Ana"},$meta})",
                  "u-1"},
        ReplyCase{"refused", R"({"success":false,"code":"USER_BLOCKED","message":"Bloqueado","data":null,$meta})",
                  "ApiException(code: USER_BLOCKED, message: Bloqueado, statusCode: null)"},
        ReplyCase{"noData", R"({"success":true,"code":"OK","message":"Listo",$meta})",
                  "ApiException(code: OK, message: Listo, statusCode: null)"},
        ReplyCase{"nullName", R"({"success":true,"code":"OK","message":"OK","data":{"userId":"u-1","fullName":null},$meta})",
                  "FormatException: LoginData: el campo \"fullName\" debe ser un texto."},
        ReplyCase{"notObject", "[1,2]", "FormatException: La respuesta del servidor no es un objeto JSON válido."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SigninModels, TextFormsHideThePasswordTheCodeAndTheTokens) {
  const QString login = LoginRequest{"ana@empresa.ec", "Secreta123"}.toString();
  EXPECT_EQ(login, "LoginRequest(email: ana@empresa.ec)");
  const QString otp = VerifyOtpRequest{"u-1", "482913"}.toString();
  EXPECT_EQ(otp, "VerifyOtpRequest(\n  idUser: u-1,\n  otpCode: ******,\n)\n");
  // The values are positional and all strings, so swapping two would still compile. The checks on
  // accessToken and deviceId catch such a slip for those two.
  const SessionData data{"Ana", "OWNER", "u-1", "t-1", "access.jwt", "refresh-xyz", "s-1", "d-1"};
  const Session verified = AuthMapper::toSession(data);
  EXPECT_EQ(verified.accessToken, "access.jwt");
  EXPECT_EQ(verified.deviceId, "d-1");
  // The state's text includes that of its session, so the tokens have to be masked there as well
  // as in the wire model.
  for (const QString& text : {data.toString(), AuthState{.session = verified}.toString()}) {
    EXPECT_FALSE(text.contains("access.jwt"));
    EXPECT_FALSE(text.contains("refresh-xyz"));
    EXPECT_TRUE(text.contains("accessToken: ***hidden***"));
  }
  SessionData missingDevice = data;
  QJsonObject json = missingDevice.toJson();
  // The key is removed, not blanked, to show that an absent device id is rejected.
  json.remove("deviceId");
  EXPECT_THROW(SessionData::fromJson(json), FormatException);
  EXPECT_EQ(SessionData::fromJson(data.toJson()), data);
}

TEST(SigninModels, AClearFlagWinsAndABlankMessageIsNoFailure) {
  const AuthState failed = AuthState{}.copyWith({.errorMessage = QStringLiteral("x")});
  EXPECT_FALSE(failed.copyWith({.errorMessage = QStringLiteral("y"), .clearError = true}).errorMessage);
  // A field left out of the argument keeps its old value, so "x" survives a change of isLoading.
  EXPECT_EQ(failed.copyWith({.isLoading = true}).errorMessage, "x");
  EXPECT_FALSE(AuthState{}.copyWith({.errorMessage = QStringLiteral("   ")}).hasError());
}

}  // namespace
}  // namespace tallora
