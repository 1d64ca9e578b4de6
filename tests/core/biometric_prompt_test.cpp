// The biometric confirmation dialog on real widgets, over a scripted service.
#include "core/errors/app_errors.h"
#include "core/providers/provider_container.h"
#include "core/security/biometric_enabled_provider.h"
#include "core/security/biometric_service.h"
#include "core/storage/preferences_service.h"
#include "core/storage/storage_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/biometric_prompt.h"
#include "presentation/widgets/biometric_prompt_dialog.h"
#include "presentation/widgets/overlay_host.h"
#include "support/await_task.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tallora {
namespace {

using testing::awaitTask;

const QString kReason = QStringLiteral("Confirma tu identidad para cambiar de cuenta.");

// An answer the test gives while the platform prompt is up.
class PendingAnswer : public StateNotifier<BiometricFailure> {
 public:
  PendingAnswer() : StateNotifier<BiometricFailure>(BiometricFailure::none) {}
  // Marks the answer as given before anything can react to it, then runs the event loop so that
  // the waiting authenticate() has resumed by the time this returns.
  void give(BiometricFailure outcome) {
    given = true;
    setState(outcome);
    QCoreApplication::processEvents();
  }
  // The state cannot tell whether an answer came, because it starts as none, which is also the
  // answer for a success.
  bool given = false;
};

// The device's local authentication cannot run here: this one answers from a
// script, or holds the answer back when the script is empty.
class FakeBiometrics final : public BiometricService {
 public:
  QCoro::Task<bool> isAvailable() override {
    if (availabilityFails) throw StateError(QStringLiteral("canal roto"));
    co_return available;
  }
  QCoro::Task<BiometricFailure> authenticate(QString reason) override {
    // Recorded before the answer, so the tests can count an attempt that is still waiting.
    reasons << reason;
    // Each attempt uses up one outcome, so a list of three serves a first try and two retries.
    if (!outcomes.isEmpty()) co_return outcomes.takeFirst();
    // The local copy keeps this answer alive while the coroutine is suspended, even if a later
    // attempt replaces pending.
    const auto answer = pending = std::make_shared<PendingAnswer>();
    co_await qCoro(answer.get(), &StateNotifierBase::changed);
    co_return answer->state();
  }

  // The platform prompt always answers in the end: one still up when the
  // test is over is dismissed, so the awaiting calls can finish.
  void dismissPending() {
    // Does nothing when no attempt was held back or when the test has already answered it.
    if (pending && !pending->given) pending->give(BiometricFailure::failed);
  }

  bool available = true;
  bool availabilityFails = false;
  QList<BiometricFailure> outcomes;
  QStringList reasons;
  std::shared_ptr<PendingAnswer> pending;
};

class BiometricPromptTest : public ::testing::Test {
 protected:
  // The overrides come before anything reads the providers, so the prompt gets this fixture's
  // preferences and the scripted service.
  BiometricPromptTest() {
    container.overrideProvider(preferencesServiceProvider, [this](Ref&) -> std::shared_ptr<PreferencesService> {
      return preferences;
    });
    container.overrideProvider(biometricServiceProvider,
                               [this](Ref&) -> std::shared_ptr<BiometricService> { return biometrics; });
    // With the preference on and the service available, prompt() needs a confirmation without
    // being forced.
    awaitTask(preferences->saveBiometricEnabled(true));
    OverlayHost::mark(&window);
    AppTheme::apply(&window, AppTheme::light());
    page->setGeometry(24, 24, 240, 32);
    // Gives the field the keyboard, so that a test can see the focus come back to it. The window
    // has to be shown and active as well, since a widget has focus only in the active window.
    page->setFocus();
    window.resize(720, 560);
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowExposed(&window);
  }
  // The body of the destructor runs before the members go, so the waiting calls finish while the
  // window, the container and the service still exist.
  ~BiometricPromptTest() override { biometrics->dismissPending(); }

  QCoro::Task<bool> prompt(bool force = false) { return promptBiometric(page, container, kReason, force); }

  // Looked up afresh each time. A closed dialog can still be found here until its deferred
  // deletion has run.
  BiometricPromptDialog* dialog() const { return window.findChild<BiometricPromptDialog*>(); }
  template <class T>
  T* part(const char* name) const {
    // Null without a dialog. The readers below use the result unchecked, so they may be called
    // only while the dialog exists.
    return dialog() ? dialog()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  QString message() const { return part<QLabel>("BiometricPromptMessage")->text(); }
  bool retryShown() const { return part<QPushButton>("BiometricPromptRetry")->isVisible(); }
  bool hintShown() const { return part<QLabel>("BiometricPromptHint")->isVisible(); }
  bool progressShown() const { return part<QProgressBar>("BiometricPromptProgress")->isVisible(); }

  // The dialog runs the authentication once it has been drawn.
  void waitForAttempt(qsizetype attempts) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return biometrics->reasons.size() >= attempts; }, 5000));
    QCoreApplication::processEvents();
  }
  void waitForFailure() {
    // The retry button stands for a finished, failed attempt. dialog() is tested first because
    // retryShown() needs one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() && retryShown(); }, 5000));
  }
  // Deferred deletions are not sure to run with ordinary event processing, so they are sent
  // explicitly.
  void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QTemporaryDir dir;
  // Needs dir, which is therefore declared before it. Members are destroyed in reverse order, so
  // the window goes first, then the container, then the services and last the directory.
  std::shared_ptr<PreferencesServiceImpl> preferences =
      std::make_shared<PreferencesServiceImpl>(dir.filePath(QStringLiteral("prefs.ini")));
  std::shared_ptr<FakeBiometrics> biometrics = std::make_shared<FakeBiometrics>();
  ProviderContainer container;
  QWidget window;
  // Owned by the window as its child.
  QLineEdit* page = new QLineEdit(&window);
};

TEST_F(BiometricPromptTest, ASuccessClosesTheDialogWithTrue) {
  biometrics->outcomes = {BiometricFailure::none};
  // The dialog is up as soon as the call returns, but the attempt waits until it has been drawn,
  // so its first look can be checked before the task is awaited.
  auto task = prompt();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(dialog()->isVisible());
  EXPECT_EQ(message(), kReason);
  EXPECT_TRUE(progressShown());
  EXPECT_FALSE(retryShown());

  EXPECT_TRUE(awaitTask(std::move(task)));
  EXPECT_EQ(biometrics->reasons, QStringList{kReason});
  // Without this the closed dialog might still be found, waiting for its deletion.
  flushDeletes();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(page->hasFocus());  // the keyboard goes back where it was
}

TEST_F(BiometricPromptTest, AFailureShowsItsMessageAndRetryThenASuccessGivesTrue) {
  // One outcome for the first attempt and one for each of the two clicks on retry.
  biometrics->outcomes = {BiometricFailure::lockedOut, BiometricFailure::notEnrolled, BiometricFailure::none};
  auto task = prompt();
  waitForFailure();
  EXPECT_EQ(message(), "Demasiados intentos. Prueba de nuevo en unos segundos.");
  EXPECT_FALSE(hintShown());
  EXPECT_FALSE(progressShown());

  QTest::mouseClick(part<QPushButton>("BiometricPromptRetry"), Qt::LeftButton);
  waitForFailure();
  EXPECT_EQ(biometrics->reasons.size(), 2);
  EXPECT_EQ(message(), "No hay ninguna huella, rostro ni código configurado.");
  EXPECT_TRUE(hintShown());
  EXPECT_EQ(part<QLabel>("BiometricPromptHint")->text(),
            "Configura la biometría de tu dispositivo y vuelve a intentarlo.");
  // The card grows to hold the hint and both buttons, centred in the window.
  const QRect card = part<QWidget>("BiometricPromptCard")->geometry();
  // 320 of content plus a margin of 24 on each side makes 368.
  EXPECT_EQ(card.width(), 320 + 2 * 24);
  EXPECT_EQ(card.center().x(), window.rect().center().x());
  // The button's position is relative to the card, so it is moved by the card's corner before the
  // two are compared.
  EXPECT_TRUE(card.contains(part<QPushButton>("BiometricPromptRetry")->geometry().translated(card.topLeft()).center()));

  QTest::mouseClick(part<QPushButton>("BiometricPromptRetry"), Qt::LeftButton);
  EXPECT_TRUE(awaitTask(std::move(task)));
  EXPECT_EQ(biometrics->reasons.size(), 3);
}

TEST_F(BiometricPromptTest, CancelGivesFalseEvenWhileThePlatformPromptIsUp) {
  // No outcome is scripted, so the platform prompt stays up until the test answers it.
  auto task = prompt();
  waitForAttempt(1);
  ASSERT_TRUE(biometrics->pending);
  QTest::mouseClick(part<QPushButton>("BiometricPromptCancel"), Qt::LeftButton);
  EXPECT_FALSE(awaitTask(std::move(task)));
  // Closing hides the dialog at once and deletes it later, so both states are accepted here.
  EXPECT_FALSE(dialog() && dialog()->isVisible());
  biometrics->pending->give(BiometricFailure::none);  // the user passes after all: too late
  flushDeletes();
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(BiometricPromptTest, OutsideClicksDoNotCloseItAndEscapeCancels) {
  biometrics->outcomes = {BiometricFailure::failed};
  auto task = prompt();
  waitForFailure();
  EXPECT_EQ(message(), "No se pudo confirmar tu identidad.");
  // The dialog covers the window, so it gets both clicks. The card is 368 wide in a window of 720
  // and starts near x = 176, which leaves the corner and the field's centre, near x = 143, outside
  // it.
  QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(dialog(), Qt::LeftButton, {}, page->geometry().center());
  QCoreApplication::processEvents();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(dialog()->isVisible());

  // Escape pressed on a button of the dialog reaches the dialog.
  QTest::keyClick(part<QPushButton>("BiometricPromptCancel"), Qt::Key_Escape);
  EXPECT_FALSE(awaitTask(std::move(task)));
  // Escape ends the prompt without starting another attempt.
  EXPECT_EQ(biometrics->reasons.size(), 1);
}

TEST_F(BiometricPromptTest, ADialogWhoseWindowGoesAnswersFalse) {
  auto task = prompt();
  waitForAttempt(1);
  // The dialog goes without any button being pressed and with the attempt still waiting. The
  // caller must get an answer all the same, or it would wait for ever.
  delete dialog();  // as when its window is destroyed
  EXPECT_FALSE(awaitTask(std::move(task)));
}

TEST_F(BiometricPromptTest, NotRequiredGivesTrueWithoutADialog) {
  // Unavailable but switched on, unavailable but forced, and available but switched off. In all
  // three there is nothing to confirm, so the caller is told to go on.
  const struct {
    bool available;
    bool enabled;
    bool force;
  } cases[] = {{false, true, false}, {false, false, true}, {true, false, false}};
  for (const auto& c : cases) {
    biometrics->available = c.available;
    awaitTask(preferences->saveBiometricEnabled(c.enabled));
    EXPECT_TRUE(awaitTask(prompt(c.force))) << c.available << c.enabled << c.force;
    EXPECT_EQ(dialog(), nullptr);
  }
  EXPECT_TRUE(biometrics->reasons.isEmpty());

  // Forced, the switch being off does not matter.
  biometrics->available = true;
  biometrics->outcomes = {BiometricFailure::none};
  auto forced = prompt(true);
  EXPECT_NE(dialog(), nullptr);
  EXPECT_TRUE(awaitTask(std::move(forced)));
}

TEST_F(BiometricPromptTest, AFailingAvailabilityQuestionReachesTheCaller) {
  // The error is not turned into an answer: the caller gets it, and no dialog is opened.
  biometrics->availabilityFails = true;
  EXPECT_THROW(awaitTask(prompt()), StateError);
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(BiometricPromptTest, TheEnabledProviderFollowsThePreference) {
  auto enabled = container.read(biometricEnabledProvider);
  EXPECT_TRUE(awaitTask(enabled->reload()));
  awaitTask(preferences->saveBiometricEnabled(false));
  // The provider does not watch the stored preference, so it has to be invalidated to give a
  // notifier that reads it again. That one loads by itself, hence the wait.
  container.invalidate(biometricEnabledProvider);
  const auto fresh = container.read(biometricEnabledProvider);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fresh->state().isLoading(); }, 5000));
  EXPECT_EQ(fresh->state().value(), false);
}

TEST_F(BiometricPromptTest, Screenshot) {
  // Of the failures this one shows the most: message, hint and both buttons.
  biometrics->outcomes = {BiometricFailure::notEnrolled};
  auto task = prompt();
  waitForFailure();
  testing::saveShot(&window, QStringLiteral("tallora_biometric_prompt"));
  // Ends the prompt, so that the task does not outlive the test.
  part<QPushButton>("BiometricPromptCancel")->click();
  EXPECT_FALSE(awaitTask(std::move(task)));
}

}  // namespace
}  // namespace tallora
