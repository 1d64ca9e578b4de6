/*
 * Encodes the outcome of one method call and sends it through the messenger's reply. success,
 * error and notImplemented each go through claim first, and only the first caller reaches send.
 * The destructor uses the same path for a call left unanswered.
 */
#include "host/engine/method_result.h"

#include "host/engine/standard_method_codec.h"
#include "src/core/logging/debug_console.h"

namespace tallora::host {

MethodResult::MethodResult(QString channel, QString method, const StandardMethodCodec& codec,
                           BinaryMessenger::Reply reply)
    : channel_(std::move(channel)), method_(std::move(method)), codec_(codec), reply_(std::move(reply)) {}

MethodResult::~MethodResult() {
  if (!answered_) notImplemented();
}

void MethodResult::success(const QVariant& value) {
  // Claimed before encoding, so the fallback below calls send directly; going through error()
  // would be refused as a second answer.
  if (!claim("success")) return;
  try {
    send(codec_.encodeSuccessEnvelope(value));
  } catch (const CodecError& error) {
    // The handler produced a value the channel cannot carry: the caller still gets an answer.
    debugLog(QStringLiteral("[CHANNEL] %1.%2: %3").arg(channel_, method_, error.message()));
    send(codec_.encodeErrorEnvelope(QStringLiteral("ENCODE_ERROR"), error.message(), {}));
  }
}

void MethodResult::error(const QString& code, const QString& message, const QVariant& details) {
  if (!claim("error")) return;
  try {
    send(codec_.encodeErrorEnvelope(code, message, details));
  } catch (const CodecError& error) {
    debugLog(QStringLiteral("[CHANNEL] %1.%2: %3").arg(channel_, method_, error.message()));
    // Keeps the code and message and drops the details, the only part that can hold an arbitrary
    // value.
    send(codec_.encodeErrorEnvelope(code, message, {}));
  }
}

void MethodResult::notImplemented() {
  if (claim("notImplemented")) send(std::nullopt);
}

bool MethodResult::claim(const char* kind) {
  if (answered_) {
    debugLog(QStringLiteral("[CHANNEL] %1.%2: ya fue respondido; se ignora %3")
                 .arg(channel_, method_, QString::fromLatin1(kind)));
    return false;
  }
  // Set before anything is sent, so a reply that leads back here is already refused.
  answered_ = true;
  return true;
}

void MethodResult::send(std::optional<QByteArray> reply) {
  if (reply_) reply_(std::move(reply));
}

}  // namespace tallora::host
