/*
 * Turns the raw messages of one channel into decoded method calls. The function registered with
 * the messenger decodes the bytes, wraps the reply in a MethodResult and passes both to the
 * handler, which answers through that result.
 */
#include "host/engine/method_channel.h"

#include "src/core/logging/debug_console.h"

namespace tallora::host {
namespace {

// Rethrows the stored exception to find its type again; the pointer must not be null.
QString describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    return QString::fromUtf8(exception.what());
  } catch (...) {
    return QStringLiteral("error desconocido");
  }
}

}  // namespace

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name, const StandardMethodCodec& codec)
    : messenger_(messenger), name_(std::move(name)), codec_(codec) {}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
  if (!handler) {
    messenger_.setMessageHandler(name_, {});
    return;
  }
  // Captures the name by value and the codec by reference, not the channel object. The codec must
  // therefore outlive the registration.
  messenger_.setMessageHandler(name_, [name = name_, &codec = codec_, handler = std::move(handler)](
                                          const QByteArray& message, BinaryMessenger::Reply reply) {
    MethodCall call;
    try {
      call = codec.decodeMethodCall(message);
    } catch (const CodecError& error) {
      debugLog(QStringLiteral("[CHANNEL] %1: llamada no válida: %2").arg(name, error.message()));
      // No MethodResult exists yet, so the error goes straight to the raw reply.
      reply(codec.encodeErrorEnvelope(QStringLiteral("INVALID_MESSAGE"),
                                      QStringLiteral("Mensaje de canal no válido: ") + error.message(), {}));
      return;
    }
    const QString method = call.method;
    try {
      handler(call, std::make_unique<MethodResult>(name, method, codec, std::move(reply)));
    } catch (...) {
      // The result went down with the handler and answered "not implemented".
      debugLog(QStringLiteral("[CHANNEL] %1.%2 falló: %3").arg(name, method, describe(std::current_exception())));
    }
  });
}

}  // namespace tallora::host
