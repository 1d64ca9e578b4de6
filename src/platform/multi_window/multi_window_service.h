#pragma once

#include "platform/errors/platform_error.h"
#include "platform/multi_window/window_controller.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace tallora {

// How a new window starts: the argument text its engine reads at start-up,
// and whether it stays hidden until someone shows it.
struct WindowConfiguration {
  QString arguments;
  bool hiddenAtLaunch = true;
};

// A window channel's failure. `code` says which: "NOT_IMPLEMENTED" (the
// handler does not know the method), "NO_HANDLER" (no window handles the
// channel), "CODEC_ERROR" (a value the standard encoding cannot carry), or the
// code a handler chose.
class WindowChannelError : public PlatformError {
 public:
  WindowChannelError(QString code, const QString& message) : PlatformError(message), code_(std::move(code)) {}
  const QString& code() const { return code_; }
  QString toString() const override { return QStringLiteral("WindowChannelError(%1, %2)").arg(code_, message()); }

  static inline const QString kNotImplemented = QStringLiteral("NOT_IMPLEMENTED");
  static inline const QString kNoHandler = QStringLiteral("NO_HANDLER");
  static inline const QString kCodecError = QStringLiteral("CODEC_ERROR");

 private:
  QString code_;
};

// The process's windows, each driven by an engine of its own, and the window
// channels between them. One service per process; every engine reaches the
// same one. Windows are told apart by their handle (the window id).
//
//   const qint64 id = co_await MultiWindowService::require().createWindow({.arguments = json});
//   co_await MultiWindowService::require().show(id);
class MultiWindowService {
 public:
  // Answers one call on a channel: the method's result, or a thrown
  // WindowChannelError (any other exception is the handler failing).
  using Handler = std::function<QVariant(const QString& method, const QVariant& argument)>;

  virtual ~MultiWindowService() = default;

  // Opens a new window and starts its engine with the configuration's arguments.
  virtual QCoro::Task<qint64> createWindow(WindowConfiguration configuration) = 0;
  // Every open window, the main one included, with its argument text.
  virtual QCoro::Task<QList<WindowController>> allWindows() = 0;
  // Shows and raises a window; fails with PlatformError when it is closed.
  virtual QCoro::Task<> show(qint64 windowId) = 0;

  // Calls `method` on the window whose engine handles `channel`. The argument
  // crosses as a deep copy in the standard message encoding (integers and
  // reals keep their kinds), and the answer comes back the same way, always
  // after the caller's current event-loop turn. Fails with WindowChannelError
  // when no handler is installed, or with the handler's failure. The service
  // may go away while a call waits: the call then fails with WindowChannelError.
  virtual QCoro::Task<QVariant> invokeMethod(QString channel, QString method, QVariant argument) = 0;
  // Installs the handler of `channel` for the engine of `owner`, replacing
  // any other; it goes when `owner` is destroyed or with `clearHandler`.
  virtual void setHandler(const QString& channel, QObject* owner, Handler handler) = 0;
  // Removes `owner`'s handler of `channel` (another owner's is left alone).
  virtual void clearHandler(const QString& channel, const QObject* owner) = 0;

  // The process's service, or null before the first engine installed one.
  static MultiWindowService* instance();
  // The service; throws PlatformUnavailableError when there is none.
  static MultiWindowService& require();
  // Replaces the process's service (the first engine's start-up, tests).
  static void install(std::shared_ptr<MultiWindowService> service);
};

// One named channel between windows, in one-way use: one side invokes, the
// other installs the handler.
class WindowMethodChannel {
 public:
  explicit WindowMethodChannel(QString name) : name_(std::move(name)) {}

  const QString& name() const { return name_; }

  QCoro::Task<QVariant> invokeMethod(QString method, QVariant argument) const;
  void setMethodCallHandler(QObject* owner, MultiWindowService::Handler handler) const;
  void clearMethodCallHandler(const QObject* owner) const;

 private:
  QString name_;
};

}  // namespace tallora
