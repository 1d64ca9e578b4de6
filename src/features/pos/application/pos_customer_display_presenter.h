#pragma once

#include "core/time/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

namespace tallora {

// The main window's way to the customer display: opens the display window (or
// brings back the open one) and delivers the sale's snapshots to it over the
// window channel. Process-wide, like the window it remembers.
//   runDetached(PosCustomerDisplayPresenter::show());
//   co_await PosCustomerDisplayPresenter::send(snapshot);
class PosCustomerDisplayPresenter {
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

  // Opens the display or brings it to the front; a call while one opens does
  // nothing. Fails (after logging) when no window could be found, created or shown.
  static QCoro::Task<> show(Clock& clock = systemClock());
  // Delivers one "update" when a remembered window is ready; otherwise drops
  // the snapshot. Never fails: a failed delivery is logged.
  static QCoro::Task<> send(QVariantMap snapshot);
  // An open display window, found by its arguments, or none.
  static QCoro::Task<std::optional<qint64>> _findExistingWindow();

  static std::optional<qint64> rememberedWindow();
  static bool isOpening();
  static bool isReady();
  // Calls `callback` whenever the remembered window becomes ready to receive
  // messages (opened, found or brought back), while `context` lives.
  static void onReady(QObject* context, std::function<void()> callback);

  // Forgets the window and both flags (tests).
  static void _reset();
};

}  // namespace tallora
