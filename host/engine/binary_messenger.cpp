/*
 * Routes each message to the handler stored under its channel name and makes sure the sender gets
 * one answer. send wraps the reply in a shared ReplyOnce, and the handler receives a callback that
 * shares it. The handler may answer at once or keep the callback for later; when the last copy
 * goes unanswered, the destructor answers with nothing.
 */
#include "host/engine/binary_messenger.h"

#include "src/core/logging/debug_console.h"

#include <memory>

namespace tallora::host {
namespace {

// Holds a caller's reply until it is answered; answers "not implemented" if it never is.
class ReplyOnce {
 public:
  ReplyOnce(QString channel, BinaryMessenger::Reply reply) : channel_(std::move(channel)), reply_(std::move(reply)) {}
  ReplyOnce(const ReplyOnce&) = delete;
  ReplyOnce& operator=(const ReplyOnce&) = delete;
  ~ReplyOnce() {
    if (!answered_) answer(std::nullopt);
  }

  bool answered() const { return answered_; }

  void answer(std::optional<QByteArray> reply) {
    if (answered_) {
      debugLog(QStringLiteral("[CHANNEL] %1: respuesta repetida ignorada").arg(channel_));
      return;
    }
    // Set before the reply runs, so that a second answer made from inside it already counts as a
    // repeat.
    answered_ = true;
    if (reply_) reply_(std::move(reply));
  }

 private:
  QString channel_;
  BinaryMessenger::Reply reply_;
  bool answered_ = false;
};

}  // namespace

void BinaryMessenger::setMessageHandler(const QString& channel, MessageHandler handler) {
  if (handler) {
    handlers_.insert(channel, std::move(handler));
  } else {
    handlers_.remove(channel);
  }
}

void BinaryMessenger::send(const QString& channel, const QByteArray& message, Reply reply) const {
  // Shared because std::function needs a copyable callable and ReplyOnce cannot be copied.
  auto once = std::make_shared<ReplyOnce>(channel, std::move(reply));
  const auto found = handlers_.constFind(channel);
  if (found == handlers_.cend()) {
    once->answer(std::nullopt);
    return;
  }
  // A copy: the handler may replace itself while it runs.
  const MessageHandler handler = found.value();
  try {
    // A throw is only logged below: an answer already given stands, otherwise ReplyOnce gives the
    // empty one.
    handler(message, [once](std::optional<QByteArray> answer) { once->answer(std::move(answer)); });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("[CHANNEL] %1: el manejador falló: %2").arg(channel, QString::fromUtf8(error.what())));
  } catch (...) {
    debugLog(QStringLiteral("[CHANNEL] %1: el manejador falló").arg(channel));
  }
}

}  // namespace tallora::host
