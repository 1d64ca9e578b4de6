#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace tallora::host {

// The engine's named channels. Each channel has at most one handler; a message
// is answered exactly once with bytes, or with nothing for "not implemented".
class BinaryMessenger {
 public:
  using Reply = std::function<void(std::optional<QByteArray> reply)>;
  using MessageHandler = std::function<void(const QByteArray& message, Reply reply)>;

  // An empty handler removes the channel's handler.
  void setMessageHandler(const QString& channel, MessageHandler handler);

  // Delivers a message to the channel's handler. `reply` is called exactly
  // once: with the handler's answer, or with nothing when no handler is set,
  // the handler fails, or it drops its reply unanswered.
  void send(const QString& channel, const QByteArray& message, Reply reply = {}) const;

 private:
  QHash<QString, MessageHandler> handlers_;
};

}  // namespace tallora::host
