/*
 * Checks the path of a biometric confirmation from the operating system's answer to the state a
 * dialog shows, without any widgets. A scripted platform feeds BiometricServiceImpl, which turns
 * answers and error codes into a BiometricFailure; isBiometricConfirmationRequired() combines its
 * availability with the stored preference, and BiometricPromptModel turns the outcomes into a
 * message, a retry and a final result. Where a test needs the platform prompt to be still up, the
 * answer waits behind an AnswerGate until the test opens it, which must happen after the attempt
 * has started.
 */
#include "core/providers/provider_container.h"
#include "core/security/biometric_confirmation.h"
#include "core/security/biometric_prompt_model.h"
#include "core/security/biometric_service.h"
#include "core/security/voice_permissions.h"
#include "core/storage/preferences_service.h"
#include "platform/biometric/linux_local_authentication.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tallora {
namespace {

// Holds an answer back until the test opens it (signal awaits resume on the event loop).
class AnswerGate : public StateNotifier<int> {
 public:
  AnswerGate() : StateNotifier<int>(0) {}
  // An answer of 1 means passed and any other value refused. open(0) sets the value the gate
  // already has, so the waiting side relies on the signal being sent even when nothing changed.
  // The events are processed here so that the waiter has resumed when open() returns.
  void open(int answer) {
    setState(answer);
    QCoreApplication::processEvents();
  }
};

// Takes the pointer by value, so the gate lives in the coroutine while it is suspended. It listens
// for the next change only: a gate opened earlier would not wake it.
QCoro::Task<bool> answerBehind(std::shared_ptr<AnswerGate> gate) {
  co_await qCoro(gate.get(), &StateNotifierBase::changed);
  co_return gate->state() == 1;
}

// The operating system's side, which cannot run here: scripted answers.
class ScriptedPlatform final : public LocalAuthentication {
 public:
  QStringList calls;
  bool canCheck = false;
  bool supported = false;
  std::optional<QString> errorCode;  // every call refuses with it
  bool crash = false;                // every call fails with a non-platform error
  // Passes by default. It is called once for each attempt, so a test can put a new gate behind
  // every one.
  std::function<QCoro::Task<bool>()> answer = [] { return answerNow(true); };

  QCoro::Task<bool> canCheckBiometrics() override { return reply(QStringLiteral("canCheckBiometrics"), canCheck); }
  QCoro::Task<bool> isDeviceSupported() override { return reply(QStringLiteral("isDeviceSupported"), supported); }
  QCoro::Task<bool> authenticate(QString reason) override {
    // Noted before a scripted refusal is thrown, so refused calls show up in the list too.
    calls << QStringLiteral("authenticate: ") + reason;
    throwIfScripted();
    // This is a plain function, not a coroutine: a scripted failure is thrown by the call itself,
    // and otherwise the task made by answer is handed on.
    return answer();
  }

  static QCoro::Task<bool> answerNow(bool value) { co_return value; }

 private:
  QCoro::Task<bool> reply(const QString& call, bool value) {
    calls << call;
    throwIfScripted();
    return answerNow(value);
  }
  // The code wins if both are set. It gives the platform's own kind of error, which the service
  // translates, while crash gives an error it does not know.
  void throwIfScripted() const {
    if (errorCode) throw LocalAuthenticationError(*errorCode, QStringLiteral("rechazado"));
    if (crash) throw std::runtime_error("canal roto");
  }
};

// Turns the failure of a task into its text, and gives an empty text when the task succeeds. The
// error appears when the task is awaited, so the await has to be inside the try.
QCoro::Task<QString> failureOf(QCoro::Task<bool> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    co_return describeError(std::current_exception());
  }
  co_return QString();
}

TEST(BiometricServiceTest, AuthenticationOutcomesAndPlatformCodes) {
  // Without a code, passed decides the outcome. With one, the platform throws before it gives an
  // answer, so passed plays no part. An unknown code and an empty one both end as a plain failed.
  const struct {
    std::optional<QString> code;
    bool passed;
    BiometricFailure expected;
  } cases[] = {
      {std::nullopt, true, BiometricFailure::none},
      {std::nullopt, false, BiometricFailure::failed},
      {QStringLiteral("PasscodeNotSet"), false, BiometricFailure::notEnrolled},
      {QStringLiteral("NotEnrolled"), false, BiometricFailure::notEnrolled},
      {QStringLiteral("LockedOut"), false, BiometricFailure::lockedOut},
      {QStringLiteral("PermanentlyLockedOut"), false, BiometricFailure::lockedOut},
      {QStringLiteral("NotAvailable"), false, BiometricFailure::unavailable},
      {QStringLiteral("OtherOperatingSystem"), false, BiometricFailure::unavailable},
      {QStringLiteral("auth_in_progress"), false, BiometricFailure::failed},
      {QString(), false, BiometricFailure::failed},
  };
  for (const auto& c : cases) {
    auto platform = std::make_shared<ScriptedPlatform>();
    platform->errorCode = c.code;
    platform->answer = [passed = c.passed] { return ScriptedPlatform::answerNow(passed); };
    BiometricServiceImpl service(platform);
    EXPECT_EQ(QCoro::waitFor(service.authenticate(QStringLiteral("Confirma"))), c.expected)
        << c.code.value_or(QStringLiteral("(answer)")).toStdString();
    // One call only: a refusal is not tried again, and authenticate() does not ask about
    // availability first.
    EXPECT_EQ(platform->calls, QStringList{QStringLiteral("authenticate: Confirma")});
  }
  EXPECT_EQ(toString(BiometricFailure::lockedOut), "BiometricFailure.lockedOut");
  EXPECT_EQ(toString(BiometricFailure::none), "BiometricFailure.none");
}

TEST(BiometricServiceTest, AvailabilityAsksBothQuestionsInOrder) {
  const struct {
    bool canCheck;
    bool supported;
    bool available;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  // One yes is enough, yet both questions are asked even when the first has already settled the
  // matter.
  for (const auto& c : cases) {
    auto platform = std::make_shared<ScriptedPlatform>();
    platform->canCheck = c.canCheck;
    platform->supported = c.supported;
    BiometricServiceImpl service(platform);
    EXPECT_EQ(QCoro::waitFor(service.isAvailable()), c.available);
    EXPECT_EQ(platform->calls, (QStringList{QStringLiteral("canCheckBiometrics"), QStringLiteral("isDeviceSupported")}));
  }

  auto refusing = std::make_shared<ScriptedPlatform>();
  refusing->errorCode = QStringLiteral("NotAvailable");
  // A refusal by the platform means not available, rather than an error for the caller. The
  // temporary service lives until the end of the whole expression, so it is still there while the
  // task runs.
  EXPECT_FALSE(QCoro::waitFor(BiometricServiceImpl(refusing).isAvailable()));
}

TEST(BiometricServiceTest, FailuresThatAreNotPlatformRefusalsPassOn) {
  auto platform = std::make_shared<ScriptedPlatform>();
  platform->crash = true;
  BiometricServiceImpl service(platform);
  EXPECT_EQ(QCoro::waitFor(failureOf(service.isAvailable())), "canal roto");

  // failureOf() takes a task of bool, so the outcome is compared with none to get one. The lambda
  // has a name because its coroutine reads the captured service from the lambda object, which has
  // to outlive the task.
  auto failing = [&service]() -> QCoro::Task<bool> {
    co_return co_await service.authenticate(QStringLiteral("x")) == BiometricFailure::none;
  };
  EXPECT_EQ(QCoro::waitFor(failureOf(failing())), "canal roto");
}

TEST(BiometricServiceTest, TheLinuxDesktopReportsUnavailable) {
  // Nothing is overridden here, so the container builds the real service for this platform.
  // Reading it twice gives the same object.
  ProviderContainer container;
  const auto service = container.read(biometricServiceProvider);
  EXPECT_EQ(container.read(biometricServiceProvider), service);
  EXPECT_FALSE(QCoro::waitFor(service->isAvailable()));
  EXPECT_EQ(QCoro::waitFor(service->authenticate(QStringLiteral("Confirma"))), BiometricFailure::unavailable);
  EXPECT_EQ(QCoro::waitFor(requestVoicePermissions()), std::nullopt);
}

TEST(BiometricServiceTest, ConfirmationIsRequiredOnlyWithBiometricsAvailableAndWantedOrForced) {
  QTemporaryDir dir;
  // Without availability nothing is required, not even when forced. With it, either force or a
  // stored true is enough, and a preference that was never stored counts as off.
  const struct {
    bool available;
    std::optional<bool> enabled;  // none: never stored
    bool force;
    bool required;
  } cases[] = {
      {false, true, false, false}, {false, true, true, false},  {true, std::nullopt, false, false},
      {true, false, false, false}, {true, false, true, true},   {true, true, false, true},
      {true, std::nullopt, true, true},
  };
  int index = 0;
  for (const auto& c : cases) {
    auto preferences =
        std::make_shared<PreferencesServiceImpl>(dir.filePath(QStringLiteral("prefs%1.ini").arg(index++)));
    if (c.enabled) QCoro::waitFor(preferences->saveBiometricEnabled(*c.enabled));
    auto platform = std::make_shared<ScriptedPlatform>();
    // canCheck stays false, as device support alone makes the service available.
    platform->supported = c.available;
    EXPECT_EQ(QCoro::waitFor(isBiometricConfirmationRequired(
                  preferences, std::make_shared<BiometricServiceImpl>(platform), c.force)),
              c.required)
        << "available " << c.available << " enabled " << c.enabled.value_or(false) << " force " << c.force;
    EXPECT_FALSE(platform->calls.contains(QStringLiteral("authenticate: ")));
  }
}

class BiometricPromptModelTest : public ::testing::Test {
 protected:
  BiometricPromptModelTest() {
    // Each attempt that reaches the platform adds its own gate, so gates[0] belongs to the first
    // prompt and the size of the list tells how many were started.
    platform->answer = [this] {
      gates.push_back(std::make_shared<AnswerGate>());
      return answerBehind(gates.back());
    };
  }

  std::shared_ptr<ScriptedPlatform> platform = std::make_shared<ScriptedPlatform>();
  BiometricPromptModel model{std::make_shared<BiometricServiceImpl>(platform),
                             QStringLiteral("Confirma tu identidad para cambiar de cuenta.")};
  std::vector<std::shared_ptr<AnswerGate>> gates;
};

TEST_F(BiometricPromptModelTest, AFailureOffersRetryAndASuccessAnswersTrue) {
  // The call runs as far as the closed gate and then returns, so the state during the prompt can
  // be checked. The task is kept because it has not finished.
  auto first = model.authenticate();  // the platform prompt is up
  EXPECT_TRUE(model.state().authenticating);
  EXPECT_EQ(model.message(), "Confirma tu identidad para cambiar de cuenta.");
  EXPECT_FALSE(model.state().showsRetry());
  EXPECT_EQ(platform->calls, QStringList{QStringLiteral("authenticate: Confirma tu identidad para cambiar de cuenta.")});

  // A refusal is not final: the message changes and retry is offered, but there is no result yet.
  gates[0]->open(0);
  EXPECT_FALSE(model.state().authenticating);
  EXPECT_TRUE(model.state().showsRetry());
  EXPECT_EQ(model.message(), "No se pudo confirmar tu identidad.");
  EXPECT_FALSE(model.state().result.has_value());

  auto retry = model.authenticate();
  // This wait ends although gates[1] is still closed, which shows that the second call does not
  // join the running attempt. Two gates remain: the first attempt's and the retry's.
  QCoro::waitFor(model.authenticate());  // a second tap while it runs starts nothing
  EXPECT_EQ(gates.size(), 2u);
  EXPECT_FALSE(model.state().showsRetry());
  gates[1]->open(1);
  EXPECT_EQ(model.state().result, true);
}

TEST_F(BiometricPromptModelTest, MessagesFollowTheLastFailure) {
  // One model goes through all the rows, so each failure must replace the message and the hint of
  // the one before. A code nobody knows gets the general message.
  const struct {
    const char* code;
    const char* message;
    bool hint;
  } cases[] = {
      {"LockedOut", "Demasiados intentos. Prueba de nuevo en unos segundos.", false},
      {"NotEnrolled", "No hay ninguna huella, rostro ni código configurado.", true},
      {"NotAvailable", "Este dispositivo no tiene configurado un código u otra credencial de seguridad.", false},
      {"SomethingNew", "No se pudo confirmar tu identidad.", false},
  };
  for (const auto& c : cases) {
    // The platform throws before it asks for an answer, so no gate is made and the attempt can be
    // awaited directly.
    platform->errorCode = QString::fromUtf8(c.code);
    QCoro::waitFor(model.authenticate());
    EXPECT_EQ(model.message(), QString::fromUtf8(c.message)) << c.code;
    EXPECT_EQ(model.state().showsNotEnrolledHint(), c.hint) << c.code;
    EXPECT_TRUE(model.state().showsRetry());
    EXPECT_FALSE(model.state().result.has_value());
  }
}

TEST_F(BiometricPromptModelTest, CancelWhileThePlatformPromptIsUpAnswersFalseForGood) {
  auto running = model.authenticate();
  // The result is there at once, without waiting for the platform to answer.
  model.cancel();
  EXPECT_EQ(model.state().result, false);
  gates[0]->open(1);  // the user passes after all: too late
  EXPECT_EQ(model.state().result, false);
  // Once there is a result, a new attempt ends without reaching the platform, so the number of
  // gates stays at 1.
  QCoro::waitFor(model.authenticate());
  EXPECT_EQ(gates.size(), 1u);
}

TEST_F(BiometricPromptModelTest, AnUnexpectedFailureLeavesRetryAndCancel) {
  // Set up before the attempt, so that it is there when the line is logged.
  testing::LogCapture logs;
  // The service passes this error on, so the model has to catch it. It is shown as an ordinary
  // failure, and its text goes only to the log.
  platform->crash = true;
  QCoro::waitFor(model.authenticate());
  EXPECT_TRUE(model.state().showsRetry());
  EXPECT_EQ(model.message(), "No se pudo confirmar tu identidad.");
  EXPECT_TRUE(logs.contains(QStringLiteral("[BIOMETRIC] Error al autenticar: canal roto")));
}

TEST(BiometricPromptModelLifetimeTest, AnOutcomeAfterTheDialogWentIsDropped) {
  auto platform = std::make_shared<ScriptedPlatform>();
  auto gate = std::make_shared<AnswerGate>();
  platform->answer = [gate] { return answerBehind(gate); };
  // Held by pointer so that it can be destroyed while its attempt is still suspended.
  auto model = std::make_unique<BiometricPromptModel>(std::make_shared<BiometricServiceImpl>(platform),
                                                      QStringLiteral("Confirma"));
  auto running = model->authenticate();
  // The coroutine is still waiting at the gate and outlives the model, so when it resumes it must
  // not touch the model's state.
  model.reset();
  gate->open(1);  // resumes into nothing (checked under the address sanitizer)
  // There is no value left to compare: the test is that the attempt resumes and ends without a
  // crash.
  SUCCEED();
}

}  // namespace
}  // namespace tallora
