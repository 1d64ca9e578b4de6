/*
 * Opens, finds again and feeds a second window that shows the sale to the customer. `show` tries
 * the remembered window first, then looks for an open one by its arguments, and only then creates
 * one; `send` delivers only once that path has ended in `_becomeReady`. The window id and the
 * ready and opening flags are shared by coroutines that may outlive the presenter, so they reach
 * it through a `QPointer` and test it after a wait before touching it again.
 */
#include "features/pos/application/pos_customer_display_presenter.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/logging/debug_console.h"
#include "platform/multi_window/multi_window_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <exception>

namespace tallora {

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

PosCustomerDisplayPresenter::PosCustomerDisplayPresenter(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {}

// `opening_` is cleared before the signal, so a slot that calls `show` again is not turned away.
void PosCustomerDisplayPresenter::_becomeReady() {
  ready_ = true;
  opening_ = false;
  emit becameReady();
}

void PosCustomerDisplayPresenter::_forgetWindow() {
  window_.reset();
  ready_ = false;
}

QCoro::Task<> PosCustomerDisplayPresenter::show() {
  // An already finished task, so a caller can await a repeated call like the first.
  if (opening_) return []() -> QCoro::Task<> { co_return; }();
  opening_ = true;
  // `_show` is static and takes the pointer by value: its frame holds no bare `this`, and the
  // pointer turns null if the presenter is destroyed while it waits.
  return _show(QPointer<PosCustomerDisplayPresenter>(this));
}

QCoro::Task<> PosCustomerDisplayPresenter::_show(QPointer<PosCustomerDisplayPresenter> self) {
  if (self->window_) {
    const qint64 remembered = *self->window_;
    std::exception_ptr unavailable;
    try {
      co_await MultiWindowService::require().show(remembered);
    } catch (...) {
      unavailable = std::current_exception();
    }
    if (!self) co_return;
    if (!unavailable) {
      self->_becomeReady();
      co_return;
    }
    // Losing the remembered window is not a failure of `show`: the id is dropped and the search
    // below goes on, with `opening_` still set.
    debugLog(QStringLiteral("Customer Display local window unavailable: ") + describeError(unavailable));
    self->_forgetWindow();
  }

  std::exception_ptr failure;
  try {
    const std::optional<qint64> existing = co_await _findExistingWindow();
    if (!self) co_return;
    if (existing) {
      self->window_ = existing;
      co_await MultiWindowService::require().show(*existing);
      if (!self) co_return;
      self->_becomeReady();
      co_return;
    }
    const WindowConfiguration configuration{.arguments = windowArguments(), .hiddenAtLaunch = true};
    const qint64 created = co_await MultiWindowService::require().createWindow(configuration);
    if (!self) co_return;
    // Remembered before it is shown, but not ready, so `send` drops snapshots until the start
    // delay has passed. If showing fails, the handler below forgets it again.
    self->window_ = created;
    self->ready_ = false;
    co_await MultiWindowService::require().show(created);
    if (!self) co_return;
    const std::chrono::milliseconds delay = kStartDelay;
    co_await sleepFor(self->clock_, delay);
    if (!self) co_return;
    self->_becomeReady();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  debugLog(QStringLiteral("PosCustomerDisplayPresenter.show error: ") + describeError(failure));
  // Clearing `opening_` lets a later `show` try again; left set, every later call would return at
  // once. The error is rethrown even when the presenter is gone, since the caller still awaits the
  // result.
  if (self) {
    self->_forgetWindow();
    self->opening_ = false;
  }
  std::rethrow_exception(failure);
}

QCoro::Task<std::optional<qint64>> PosCustomerDisplayPresenter::_findExistingWindow() {
  QList<WindowController> windows;
  try {
    windows = co_await MultiWindowService::require().allWindows();
  } catch (...) {
    debugLog(QStringLiteral("PosCustomerDisplayPresenter._findExistingWindow error: ") +
             describeError(std::current_exception()));
    // A failed listing counts as no window found, so `show` goes on to create one.
    co_return std::nullopt;
  }
  for (const WindowController& window : windows) {
    if (isCustomerDisplayArguments(window.arguments)) co_return window.windowId;
  }
  co_return std::nullopt;
}

QCoro::Task<bool> PosCustomerDisplayPresenter::_isOpen(qint64 windowId) {
  QList<WindowController> windows;
  try {
    windows = co_await MultiWindowService::require().allWindows();
  } catch (...) {
    // Not known to be closed: the delivery itself reports what is wrong.
    co_return true;
  }
  for (const WindowController& window : windows) {
    if (window.windowId == windowId) co_return true;
  }
  co_return false;
}

QCoro::Task<> PosCustomerDisplayPresenter::send(QVariantMap snapshot) {
  if (!window_ || !ready_) co_return;
  const QPointer<PosCustomerDisplayPresenter> self(this);
  const qint64 windowId = *window_;
  // A display the customer closed is forgotten rather than sent every change
  // of the sale; the display action opens a new one.
  const bool open = co_await _isOpen(windowId);
  if (!self) co_return;
  if (!open) {
    // Another `show` may have replaced the window during the wait; only the id that was checked
    // may be forgotten.
    if (self->window_ == windowId) {
      debugLog(QStringLiteral("Customer Display closed; updates stop until it is opened again"));
      self->_forgetWindow();
    }
    co_return;
  }
  const WindowMethodChannel channel(kChannel);
  const QString method = QStringLiteral("update");
  const QVariant argument(snapshot);
  try {
    // No member is used after this wait, so `self` needs no further test.
    co_await channel.invokeMethod(method, argument);
  } catch (...) {
    // The error names the channel's failure, never the snapshot's contents.
    debugLog(QStringLiteral("PosCustomerDisplayPresenter.send error: ") + describeError(std::current_exception()));
  }
}

}  // namespace tallora
