#include "platform/engine/host_method_channel.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace tallora {

HostMethodChannel::HostMethodChannel(EngineBinding::MessageSender sender, QString name)
    : sender_(std::move(sender)), name_(std::move(name)) {}

QCoro::Task<std::optional<MethodEnvelope>> HostMethodChannel::invokeMethod(QString method, QVariant arguments) const {
  const StandardMethodCodec& codec = StandardMethodCodec::instance();
  const QByteArray message = codec.encodeMethodCall(MethodCall{method, arguments});
  if (!sender_) co_return std::nullopt;
  // The host may answer at once, later, or (dropping the reply) never: the
  // promise lives only in the reply, so a reply dropped unanswered ends the
  // wait without an answer.
  auto reply = std::make_shared<std::optional<QByteArray>>();
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  QFuture<void> answered = done->future();
  sender_(name_, message, [reply, done](std::optional<QByteArray> answer) {
    if (done->future().isFinished()) return;
    *reply = std::move(answer);
    done->finish();
  });
  done.reset();
  co_await answered;
  // No answer, or an empty one, is how a channel says "not implemented".
  if (!*reply || (*reply)->isEmpty()) co_return std::nullopt;
  co_return codec.decodeEnvelope(**reply);
}

}  // namespace tallora
