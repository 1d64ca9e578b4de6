#pragma once

#include "host/engine/binary_messenger.h"
#include "host/engine/method_result.h"
#include "host/engine/standard_method_codec.h"

#include <QString>

#include <functional>
#include <memory>

namespace tallora::host {

// A named channel on a messenger whose messages are method calls in the
// standard method codec. The handler stays registered with the messenger
// after the channel object is gone.
class MethodChannel {
 public:
  using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;

  MethodChannel(BinaryMessenger& messenger, QString name,
                const StandardMethodCodec& codec = StandardMethodCodec::instance());

  // An empty handler removes the channel's handler. A call that cannot be
  // decoded is answered with the error "INVALID_MESSAGE"; a handler that
  // throws before answering leaves the call answered "not implemented".
  void setMethodCallHandler(MethodCallHandler handler);

 private:
  BinaryMessenger& messenger_;
  QString name_;
  const StandardMethodCodec& codec_;
};

}  // namespace tallora::host
