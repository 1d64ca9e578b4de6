/*
 * Wraps the engine's C message call as a MessageSender, carrying each C++ reply through the
 * callback's user pointer as a heap object.
 */
#include "platform/engine/host_message_sender.h"

namespace tallora {
namespace {

void deliverReply(const uint8_t* data, size_t size, void* userData) {
  auto* reply = static_cast<EngineBinding::Reply*>(userData);
  // Null data means no answer; non-null data of size 0 arrives as an empty array.
  if (data) {
    (*reply)(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  } else {
    (*reply)(std::nullopt);
  }
  // Frees the copy made for this message, so the callback may run at most once per message.
  delete reply;
}

}  // namespace

EngineBinding::MessageSender hostMessageSender(const TalloraEngineApi& api) {
  return [api](const QString& channel, const QByteArray& message, EngineBinding::Reply reply) {
    const QByteArray name = channel.toUtf8();
    api.send_platform_message(api.engine, name.constData(), reinterpret_cast<const uint8_t*>(message.constData()),
                              static_cast<size_t>(message.size()), deliverReply,
                              new EngineBinding::Reply(std::move(reply)));
  };
}

}  // namespace tallora
