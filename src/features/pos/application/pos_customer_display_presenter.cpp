#include "features/pos/application/pos_customer_display_presenter.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/logging/debug_console.h"
#include "platform/multi_window/multi_window_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <exception>

namespace tallora {
namespace {

struct PresenterState {
  std::optional<qint64> window;
  bool opening = false;
  bool ready = false;
};

PresenterState& presenter() {
  static PresenterState state;
  return state;
}

struct ReadyListener {
  QPointer<QObject> context;
  std::function<void()> callback;
};

QList<ReadyListener>& readyListeners() {
  static QList<ReadyListener> listeners;
  return listeners;
}

void becomeReady() {
  presenter().ready = true;
  presenter().opening = false;
  readyListeners().removeIf([](const ReadyListener& listener) { return !listener.context; });
  // A copy: a callback may add listeners.
  const QList<ReadyListener> listeners = readyListeners();
  for (const ReadyListener& listener : listeners) {
    if (listener.context) listener.callback();
  }
}

}  // namespace

QString PosCustomerDisplayPresenter::windowArguments() {
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{QStringLiteral("type"), kWindowType}}).toJson(QJsonDocument::Compact));
}

bool PosCustomerDisplayPresenter::isCustomerDisplayArguments(const QString& arguments) {
  const QString text = arguments.trimmed();
  if (text.isEmpty()) return false;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  const QJsonObject object = document.object();
  return object.contains(QStringLiteral("type")) && json::textForm(object.value(QStringLiteral("type"))) == kWindowType;
}

std::optional<qint64> PosCustomerDisplayPresenter::rememberedWindow() { return presenter().window; }
bool PosCustomerDisplayPresenter::isOpening() { return presenter().opening; }
bool PosCustomerDisplayPresenter::isReady() { return presenter().ready; }

void PosCustomerDisplayPresenter::onReady(QObject* context, std::function<void()> callback) {
  readyListeners().append(ReadyListener{context, std::move(callback)});
}

void PosCustomerDisplayPresenter::_reset() { presenter() = PresenterState{}; }

QCoro::Task<> PosCustomerDisplayPresenter::show(Clock& clock) {
  PresenterState& state = presenter();
  if (state.opening) co_return;
  state.opening = true;

  if (state.window) {
    const qint64 remembered = *state.window;
    std::exception_ptr unavailable;
    try {
      co_await MultiWindowService::require().show(remembered);
    } catch (...) {
      unavailable = std::current_exception();
    }
    if (!unavailable) {
      becomeReady();
      co_return;
    }
    debugLog(QStringLiteral("Customer Display local window unavailable: ") + describeError(unavailable));
    state.window.reset();
    state.ready = false;
  }

  std::exception_ptr failure;
  try {
    const std::optional<qint64> existing = co_await _findExistingWindow();
    if (existing) {
      state.window = existing;
      co_await MultiWindowService::require().show(*existing);
      becomeReady();
      co_return;
    }
    const WindowConfiguration configuration{.arguments = windowArguments(), .hiddenAtLaunch = true};
    const qint64 created = co_await MultiWindowService::require().createWindow(configuration);
    state.window = created;
    state.ready = false;
    co_await MultiWindowService::require().show(created);
    const std::chrono::milliseconds delay = kStartDelay;
    co_await sleepFor(clock, delay);
    becomeReady();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  state.window.reset();
  state.ready = false;
  debugLog(QStringLiteral("PosCustomerDisplayPresenter.show error: ") + describeError(failure));
  state.opening = false;
  std::rethrow_exception(failure);
}

QCoro::Task<std::optional<qint64>> PosCustomerDisplayPresenter::_findExistingWindow() {
  QList<WindowController> windows;
  try {
    windows = co_await MultiWindowService::require().allWindows();
  } catch (...) {
    debugLog(QStringLiteral("PosCustomerDisplayPresenter._findExistingWindow error: ") +
             describeError(std::current_exception()));
    co_return std::nullopt;
  }
  for (const WindowController& window : windows) {
    if (isCustomerDisplayArguments(window.arguments)) co_return window.windowId;
  }
  co_return std::nullopt;
}

QCoro::Task<> PosCustomerDisplayPresenter::send(QVariantMap snapshot) {
  const PresenterState& state = presenter();
  if (!state.window || !state.ready) co_return;
  const WindowMethodChannel channel(kChannel);
  const QString method = QStringLiteral("update");
  const QVariant argument(snapshot);
  try {
    co_await channel.invokeMethod(method, argument);
  } catch (...) {
    // The error names the channel's failure, never the snapshot's contents.
    debugLog(QStringLiteral("PosCustomerDisplayPresenter.send error: ") + describeError(std::current_exception()));
  }
}

}  // namespace tallora
