// The host program's own start (the same platform layer, window and
// data/libapp.so) with a driver that signs the demo user in through the
// screens, as a person would: onboarding, e-mail and password, the one-time
// code. Once the signed-in shell has been on screen for a while it writes
// TALLORA_SIGNED_IN on stderr and stays up, so that the memory benchmark
// reads its /proc figures. The user comes from BENCH_EMAIL, BENCH_PASSWORD
// and BENCH_OTP.
#include "host/host_application.h"
#include "host/platform/host_platform.h"
#include "host/win_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int kPollMs = 50;
constexpr int kTimeoutMs = 60000;
constexpr int kSettleMs = 2000;
constexpr int kRetryMs = 3000;

// A visible widget of the app with that object name, or null.
template <typename T = QWidget>
T* findVisible(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (T* widget : top->findChildren<T*>(name)) {
      if (widget->isVisible()) return widget;
    }
  }
  return nullptr;
}

QLineEdit* inputOf(const QString& fieldName) {
  QWidget* field = findVisible(fieldName);
  return field ? field->findChild<QLineEdit*>() : nullptr;
}

void typeKey(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
}

class SignInDriver : public QObject {
 public:
  SignInDriver()
      : email_(qEnvironmentVariable("BENCH_EMAIL")),
        password_(qEnvironmentVariable("BENCH_PASSWORD")),
        otp_(qEnvironmentVariable("BENCH_OTP")) {
    clock_.start();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { step(); });
    timer->start(kPollMs);
  }

 private:
  enum class Stage { signIn, code, shell, settled };

  void step() {
    // Once signed in the app runs on for as long as it is looked at.
    if (stage_ == Stage::settled) return;
    if (clock_.elapsed() > kTimeoutMs) {
      std::fprintf(stderr, "bench_signed_in_app: no signed-in shell after %d ms (stage %d)\n", kTimeoutMs,
                   static_cast<int>(stage_));
      QCoreApplication::exit(2);
      return;
    }
    switch (stage_) {
      case Stage::signIn: {
        if (auto* haveAccount = findVisible<QAbstractButton>(QStringLiteral("OnboardingHaveAccount"))) {
          haveAccount->click();
          return;
        }
        QLineEdit* email = inputOf(QStringLiteral("EmailField"));
        QLineEdit* password = inputOf(QStringLiteral("PasswordField"));
        QAbstractButton* submit = submitButton();
        if (!email || !password || !submit || !submit->isEnabled()) return;
        if (email->text() != email_) email->setText(email_);
        if (password->text() != password_) password->setText(password_);
        submit->click();
        submittedAt_ = clock_.elapsed();
        stage_ = Stage::code;
        return;
      }
      case Stage::code: {
        if (!findVisible(QStringLiteral("OtpBox0"))) {
          // A click the page was not ready for yet: press the button again.
          if (clock_.elapsed() - submittedAt_ > kRetryMs) stage_ = Stage::signIn;
          return;
        }
        for (int i = 0; i < otp_.size(); ++i) {
          if (auto* box = findVisible(QStringLiteral("OtpBox%1").arg(i))) {
            box->setFocus();
            typeKey(box, Qt::Key_0 + otp_[i].digitValue(), otp_.mid(i, 1));
          }
        }
        stage_ = Stage::shell;
        return;
      }
      case Stage::shell:
        if (!findVisible(QStringLiteral("AdaptiveAppShell"))) return;
        stage_ = Stage::settled;
        QTimer::singleShot(kSettleMs, this, [] {
          std::fprintf(stderr, "TALLORA_SIGNED_IN\n");
          std::fflush(stderr);
        });
        return;
      case Stage::settled: return;
    }
  }

  // The form's "Iniciar sesión" button.
  static QAbstractButton* submitButton() {
    QWidget* form = findVisible(QStringLiteral("LoginForm"));
    if (!form) return nullptr;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
      if (button->isVisible() && button->text() == QStringLiteral("Iniciar sesión")) return button;
    }
    return nullptr;
  }

  const QString email_;
  const QString password_;
  const QString otp_;
  QElapsedTimer clock_;
  Stage stage_ = Stage::signIn;
  qint64 submittedAt_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  tallora::host::HostApplication application(argc, argv);
  const auto platform = tallora::host::createHostPlatform();
  SignInDriver driver;
  return tallora::host::wWinMain(*platform);
}
