#pragma once

#include "platform/multi_window/window_controller.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tallora {

// One engine's link to the world: the view it draws into, its assets, its
// window controller and its way to the host's channels. The main window's
// binding comes from the host; a secondary window's from the multi-window service.
class EngineBinding {
 public:
  using Reply = std::function<void(std::optional<QByteArray> reply)>;
  using MessageSender = std::function<void(const QString& channel, const QByteArray& message, Reply reply)>;

  EngineBinding(QWidget* view, QString assetsPath, std::optional<WindowController> window,
                MessageSender sender = {}, std::function<void()> frameReady = {});

  QWidget* view() const { return view_; }
  const QString& assetsPath() const { return assetsPath_; }
  QString envFilePath() const { return assetsPath_ + QStringLiteral("/.env"); }

  // The current window's controller; throws PlatformUnavailableError when no multi-window service answers.
  WindowController currentWindowController() const;

  // Makes `root` the view's only content and reports the first frame once it is laid out.
  void setRootView(QWidget* root);
  QWidget* rootView() const { return root_; }

  // The arguments the program was started with (the main window's only; no
  // program path), e.g. a link the desktop opened it with.
  const QStringList& entryArguments() const { return entryArguments_; }
  void setEntryArguments(QStringList arguments) { entryArguments_ = std::move(arguments); }

  // Sends a binary message to a host channel; the reply is empty for "not implemented".
  void sendPlatformMessage(const QString& channel, const QByteArray& message, Reply reply) const;
  // The way to the host's channels, for a channel that may outlive the binding
  // (empty for a window without host channels).
  const MessageSender& messageSender() const { return sender_; }

 private:
  QPointer<QWidget> view_;
  QPointer<QWidget> root_;
  QString assetsPath_;
  QStringList entryArguments_;
  std::optional<WindowController> window_;
  MessageSender sender_;
  std::function<void()> frameReady_;
};

}  // namespace tallora
