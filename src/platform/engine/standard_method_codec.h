#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace tallora {

// Input the codec cannot read, or a value it cannot write.
class CodecError : public std::runtime_error {
 public:
  explicit CodecError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

struct MethodCall {
  QString method;
  QVariant arguments;
};

// A method call's answer as it travels back: a value, or an error.
struct MethodEnvelope {
  bool isSuccess = true;
  QVariant value;
  QString errorCode;
  QString errorMessage;
  QVariant errorDetails;
};

// The engine's standard method codec. Values are written in the standard
// binary message format: a type byte, then the payload in little-endian order.
//   0 null, 1 true, 2 false, 3 int32, 4 int64, 6 float64 (aligned to 8 bytes
//   from the start of the message), 7 UTF-8 string, 8 byte array, 12 list, 13 map.
// Lengths are one byte below 254, else 254 and a uint16, or 255 and a uint32.
// A method call is its name (a string) followed by its arguments; a success
// envelope is the byte 0 and the value, an error envelope the byte 1, the code,
// the message (string or null) and the details.
// In Qt terms: an invalid QVariant or nullptr is null; int is int32 and
// qlonglong int64 (and each reads back as the same type); double; QString;
// QByteArray; QVariantList or QStringList; QVariantMap or QVariantHash, whose
// keys are strings. Anything else, and any malformed input, throws CodecError.
class StandardMethodCodec {
 public:
  static const StandardMethodCodec& instance();

  QByteArray encodeMethodCall(const MethodCall& call) const;
  MethodCall decodeMethodCall(const QByteArray& message) const;

  QByteArray encodeSuccessEnvelope(const QVariant& value) const;
  QByteArray encodeErrorEnvelope(const QString& code, const QString& message, const QVariant& details) const;
  MethodEnvelope decodeEnvelope(const QByteArray& envelope) const;
};

}  // namespace tallora
