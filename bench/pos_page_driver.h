#pragma once

// What the point of sale's page benchmarks share: the page offscreen in a
// laptop-sized themed window bound to a container as the shell holds it,
// signed in as the demo user (BENCH_EMAIL, BENCH_PASSWORD, BENCH_OTP) through
// the app's own sign-in, and keys typed into it as a keyboard or a scanner does.

#include "core/auth/session_providers.h"
#include "core/auth/session_service.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/pos/presentation/pages/pos_page.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "platform/dotenv/dot_env.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/overlay_host.h"
#include "support/app_container.h"
#include "support/await_task.h"

#include "run_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tallora::bench {

inline constexpr int kWaitMs = 15000;

inline double elapsedMs(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

// Presses and releases one key on `target`, as the keyboard (or a scanner posing as one) would.
inline void typeKey(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
}

inline void typeText(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - u'A');
    typeKey(target, key, QString(c));
  }
}

// The offscreen platform's note on every change of the window's size limits says nothing here.
inline void installQuietMessages() {
  static QtMessageHandler standard = nullptr;
  standard = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
    if (standard) standard(type, context, message);
  });
}

// The page signed in and ready to sell, on the sandbox at `baseUrl`.
class PosPageSession {
 public:
  explicit PosPageSession(const QString& baseUrl) {
    DotEnv::loadFromString(QStringLiteral("API_BASE_URL=") + baseUrl);
    container_ = testing::appContainer();
    // Signed in as the app does it: e-mail and password, the one-time code, the session kept.
    const AuthUser user = testing::awaitTask(
        container_->read(loginUseCaseProvider)
            ->call({qEnvironmentVariable("BENCH_EMAIL"), qEnvironmentVariable("BENCH_PASSWORD")}));
    const Session session = testing::awaitTask(
        container_->read(verifyOtpUseCaseProvider)->call({user.userId, qEnvironmentVariable("BENCH_OTP")}));
    testing::awaitTask(container_->read(sessionServiceProvider)->saveSession(session));

    root_ = std::make_unique<QWidget>();
    ProviderScope::bind(root_.get(), container_.get());
    AppTheme::apply(root_.get(), AppTheme::light());
    OverlayHost::mark(root_.get());
    auto* layout = new QVBoxLayout(root_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    page_ = new PosPage;
    layout->addWidget(page_);
    root_->resize(1366, 768);
    root_->show();
    root_->activateWindow();
    const auto flow = container_->read(posFlowProvider);
    if (!runUntil(flow.get(), &StateNotifierBase::changed, [&] { return flow->state().isReady(); })) {
      throw std::runtime_error("the point of sale did not get ready: " +
                               flow->state().errorMessage.value_or(QStringLiteral("(no error)")).toStdString());
    }
  }

  ~PosPageSession() {
    root_.reset();
    container_.reset();
    DotEnv::clear();
    // The scratch preferences that the container was given.
    QFile::remove(QDir::temp().filePath(QStringLiteral("tallora-test-%1.ini").arg(QCoreApplication::applicationPid())));
  }

  ProviderContainer& container() const { return *container_; }
  PosPage* page() const { return page_; }

 private:
  std::unique_ptr<ProviderContainer> container_;
  std::unique_ptr<QWidget> root_;
  PosPage* page_ = nullptr;
};

}  // namespace tallora::bench
