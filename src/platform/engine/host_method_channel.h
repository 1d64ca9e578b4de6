#pragma once

#include "platform/engine/engine_binding.h"
#include "platform/engine/standard_method_codec.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <optional>

namespace tallora {

// The app's end of a method channel the host registered on its engine, in the
// standard method codec. It keeps its own copy of the engine's sender, so it
// may outlive the binding: once the engine is gone, every call is answered
// "not implemented".
//   HostMethodChannel channel(binding.messageSender(), QStringLiteral("com.tallora.app/pos_printer"));
//   const std::optional<MethodEnvelope> answer = co_await channel.invokeMethod("listPrinters", {});
class HostMethodChannel {
 public:
  HostMethodChannel(EngineBinding::MessageSender sender, QString name);

  const QString& name() const { return name_; }

  // The host's answer (a value or an error), or none for "not implemented":
  // no host, no handler on the channel, or the engine gone. An answer the
  // codec cannot read fails with CodecError.
  QCoro::Task<std::optional<MethodEnvelope>> invokeMethod(QString method, QVariant arguments) const;

 private:
  EngineBinding::MessageSender sender_;
  QString name_;
};

}  // namespace tallora
