#pragma once

#include "platform/engine/engine_binding.h"
#include "platform/multi_window/multi_window_service.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

namespace tallora {

// The multi-window service of this process: every window is a top-level view
// with an engine binding of its own, started through the app's entry as if a
// separate engine ran it (its own start-up, provider container and root view;
// nothing shared with the opener). Channels carry deep copies in the standard
// method codec and answer on a later event-loop turn.
class EngineWindows final : public MultiWindowService {
 public:
  // Runs an engine's start-up on a new binding (the app's `main`).
  using StartEngine = std::function<void(EngineBinding& binding)>;

  static constexpr QSize kDefaultSize{1280, 800};

  // `mainView` is window 0, the one the host started, with empty arguments.
  EngineWindows(QWidget* mainView, QString assetsPath, StartEngine start);
  ~EngineWindows() override;

  QCoro::Task<qint64> createWindow(WindowConfiguration configuration) override;
  QCoro::Task<QList<WindowController>> allWindows() override;
  QCoro::Task<> show(qint64 windowId) override;

  QCoro::Task<QVariant> invokeMethod(QString channel, QString method, QVariant argument) override;
  void setHandler(const QString& channel, QObject* owner, Handler handler) override;
  void clearHandler(const QString& channel, const QObject* owner) override;

  // The top-level view of an open window, or null.
  QWidget* viewOf(qint64 windowId) const;
  // The root view its engine started, or null.
  QWidget* rootViewOf(qint64 windowId) const;

 private:
  struct Window {
    qint64 id = 0;
    QString arguments;
    QPointer<QWidget> view;
    EngineBinding* binding = nullptr;  // owned by the view's life
  };
  struct ChannelHandler {
    QPointer<QObject> owner;
    Handler handler;
  };

  const Window* find(qint64 windowId) const;
  // The encoded answer envelope of one encoded call.
  QByteArray answer(const QString& channel, const QByteArray& call) const;

  QString assetsPath_;
  StartEngine start_;
  QList<Window> windows_;
  qint64 nextId_ = 1;
  QHash<QString, ChannelHandler> handlers_;
  // Carries deliveries and answers to later turns; they end with the service.
  QObject* mailbox_;
};

}  // namespace tallora
