#pragma once

#include "core/time/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace tallora {

// The main window's way to the customer display: opens the display window (or
// brings back the open one) and delivers the sale's snapshots to it over the
// window channel. One per container (`posCustomerDisplayPresenterProvider`),
// which remembers the window it opened.
//   runDetached(presenter->show());
//   co_await presenter->send(snapshot);
class PosCustomerDisplayPresenter final : public QObject {
  Q_OBJECT

 public:
  static inline const QString kChannel = QStringLiteral("tallora_pos_customer_display");
  static inline const QString kWindowType = QStringLiteral("pos_customer_display");
  // How long a new window is given to start before it is sent anything.
  static constexpr std::chrono::milliseconds kStartDelay{350};

  // The display window's argument text: {"type":"pos_customer_display"}.
  static QString windowArguments();
  // A window's argument text names the customer display: trimmed, not empty,
  // a JSON object whose "type", as text, is exactly "pos_customer_display".
  static bool isCustomerDisplayArguments(const QString& arguments);
  // An open display window, found by its arguments, or none.
  static QCoro::Task<std::optional<qint64>> _findExistingWindow();

  // The start delay runs on `clock`.
  explicit PosCustomerDisplayPresenter(Clock& clock, QObject* parent = nullptr);

  // Opens the display or brings it to the front; a call while one opens does
  // nothing. Fails (after logging) when no window could be found, created or shown.
  QCoro::Task<> show();
  // Delivers one "update" when a remembered window is ready; otherwise drops
  // the snapshot. A remembered window found closed is forgotten, so nothing
  // more is sent until `show` opens one. Never fails: a failed delivery is logged.
  QCoro::Task<> send(QVariantMap snapshot);

  std::optional<qint64> rememberedWindow() const { return window_; }
  bool isOpening() const { return opening_; }
  bool isReady() const { return ready_; }

 signals:
  // The remembered window is ready to receive messages (opened, found or brought back).
  void becameReady();

 private:
  static QCoro::Task<> _show(QPointer<PosCustomerDisplayPresenter> self);
  static QCoro::Task<bool> _isOpen(qint64 windowId);
  void _becomeReady();
  void _forgetWindow();

  Clock& clock_;
  std::optional<qint64> window_;
  bool opening_ = false;
  bool ready_ = false;
};

}  // namespace tallora
