/*
 * Turns QVariant trees into bytes and back, for method calls and for answer envelopes. Writer
 * appends to one growing buffer and Reader walks one buffer with a moving position; both recurse
 * through lists and maps, counting depth. Doubles are aligned from the start of the buffer, so a
 * message must go through a single Writer or Reader from its first byte, the envelope's leading
 * byte included. The decoders check that nothing is left over once the expected values are read.
 */
#include "platform/engine/standard_method_codec.h"

#include <QMetaType>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace tallora {
namespace {

// These numbers are the wire format, so changing one breaks the other end. Reader::value refuses
// any number not listed.
enum Type : quint8 {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kFloat64 = 6,
  kString = 7,
  kBytes = 8,
  kList = 12,
  kMap = 13,
};

// Deeper nesting is refused so that hostile input cannot exhaust the stack.
constexpr int kMaxDepth = 64;

class Writer {
 public:
  const QByteArray& bytes() const { return bytes_; }

  void byte(quint8 value) { bytes_.append(static_cast<char>(value)); }

  template <typename T>
  void little(T value) {
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes_.append(raw, sizeof(T));
  }

  // The shortest form that fits: 253 is one byte, 300 is 254 then 2C 01, and 70000 is 255 then 70
  // 11 01 00.
  void size(qsizetype size) {
    if (size < 254) {
      byte(static_cast<quint8>(size));
    } else if (size <= 0xFFFF) {
      byte(254);
      little(static_cast<quint16>(size));
    } else if (static_cast<quint64>(size) <= std::numeric_limits<quint32>::max()) {
      byte(255);
      little(static_cast<quint32>(size));
    } else {
      throw CodecError(QStringLiteral("Valor demasiado grande para el canal."));
    }
  }

  void alignTo(int alignment) {
    while (bytes_.size() % alignment != 0) byte(0);
  }

  void value(const QVariant& value, int depth = 0) {
    // The outermost value has depth 0, so depth 64 is still written and 65 throws.
    if (depth > kMaxDepth) throw CodecError(QStringLiteral("Valor anidado demasiado profundo."));
    if (!value.isValid()) {
      byte(kNull);
      return;
    }
    switch (value.metaType().id()) {
      case QMetaType::Nullptr: byte(kNull); return;
      case QMetaType::Bool: byte(value.toBool() ? kTrue : kFalse); return;
      case QMetaType::Int:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::SChar:
      case QMetaType::UChar:
      case QMetaType::Char:
        byte(kInt32);
        little(static_cast<qint32>(value.toInt()));
        return;
      // An unsigned int can exceed the int32 range, so it travels as int64 and reads back as
      // qlonglong.
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::LongLong:
        byte(kInt64);
        little(static_cast<qint64>(value.toLongLong()));
        return;
      case QMetaType::ULong:
      case QMetaType::ULongLong: {
        const qulonglong unsignedValue = value.toULongLong();
        // Above 9223372036854775807 the cast to qint64 would turn negative, so the value is
        // refused instead.
        if (unsignedValue > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
          throw CodecError(QStringLiteral("Entero fuera del rango del canal."));
        }
        byte(kInt64);
        little(static_cast<qint64>(unsignedValue));
        return;
      }
      case QMetaType::Double:
      case QMetaType::Float: {
        byte(kFloat64);
        // Padding comes after the type byte. In a success envelope holding a double, bytes 0 and 1
        // are the envelope and type bytes, six zeros follow, and the number starts at offset 8.
        alignTo(8);
        const double number = value.toDouble();
        quint64 raw = 0;
        // Copies the bit pattern, so the number can be written in little-endian order as an
        // integer.
        std::memcpy(&raw, &number, sizeof raw);
        little(raw);
        return;
      }
      case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        byte(kString);
        // The length counts UTF-8 bytes, not characters: "año" is 4. A null QString is written as
        // an empty string, not as null.
        size(utf8.size());
        bytes_.append(utf8);
        return;
      }
      case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        byte(kBytes);
        size(data.size());
        bytes_.append(data);
        return;
      }
      case QMetaType::QStringList:
      case QMetaType::QVariantList: {
        // A QStringList becomes a list of variants here, so it reads back as a QVariantList.
        const QVariantList list = value.toList();
        byte(kList);
        size(list.size());
        for (const QVariant& element : list) this->value(element, depth + 1);
        return;
      }
      case QMetaType::QVariantMap:
      case QMetaType::QVariantHash: {
        // Going through a QVariantMap puts a hash's entries in key order, so equal hashes give
        // equal bytes.
        const QVariantMap map = value.toMap();
        byte(kMap);
        // Counts pairs, although two values are written for each.
        size(map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
          this->value(it.key(), depth + 1);
          this->value(it.value(), depth + 1);
        }
        return;
      }
      default:
        throw CodecError(
            QStringLiteral("Tipo de valor no admitido por el canal: %1").arg(QString::fromLatin1(value.typeName())));
    }
  }

 private:
  QByteArray bytes_;
};

class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

  bool atEnd() const { return position_ == bytes_.size(); }

  void expectEnd() const {
    if (!atEnd()) throw CodecError(QStringLiteral("Mensaje con bytes sobrantes."));
  }

  quint8 byte() {
    need(1);
    return static_cast<quint8>(bytes_[position_++]);
  }

  template <typename T>
  T little() {
    // The read below goes through a raw pointer, so the bound must be checked first.
    need(sizeof(T));
    const T value = qFromLittleEndian<T>(bytes_.constData() + position_);
    position_ += sizeof(T);
    return value;
  }

  // Mirrors Writer::size, but also accepts a longer form than needed, such as 254 followed by a
  // uint16 of 5.
  qsizetype size() {
    const quint8 first = byte();
    qsizetype result = first;
    if (first == 254) result = little<quint16>();
    if (first == 255) result = static_cast<qsizetype>(little<quint32>());
    return result;
  }

  QByteArray take(qsizetype count) {
    need(count);
    const QByteArray part = bytes_.mid(position_, count);
    position_ += count;
    return part;
  }

  QVariant value(int depth = 0) {
    if (depth > kMaxDepth) throw CodecError(QStringLiteral("Valor anidado demasiado profundo."));
    const quint8 type = byte();
    switch (type) {
      case kNull: return {};
      case kTrue: return true;
      case kFalse: return false;
      case kInt32: return static_cast<int>(little<qint32>());
      case kInt64: return static_cast<qlonglong>(little<qint64>());
      case kFloat64: {
        // Counts from the start of the message as Writer::alignTo does; the padding bytes are
        // skipped whatever they hold.
        skipPadding(8);
        const quint64 raw = little<quint64>();
        double number = 0;
        std::memcpy(&number, &raw, sizeof number);
        return number;
      }
      case kString: return QString::fromUtf8(take(size()));
      case kBytes: return take(size());
      case kList: {
        // Checked against the remaining bytes before reserve, so a false count cannot ask for a
        // huge allocation.
        const qsizetype count = elementCount();
        QVariantList list;
        list.reserve(count);
        for (qsizetype i = 0; i < count; ++i) list.append(value(depth + 1));
        return list;
      }
      case kMap: {
        const qsizetype count = elementCount();
        QVariantMap map;
        for (qsizetype i = 0; i < count; ++i) {
          const QVariant key = value(depth + 1);
          if (key.metaType().id() != QMetaType::QString) {
            throw CodecError(QStringLiteral("Las claves de un mapa del canal deben ser textos."));
          }
          // A repeated key keeps its last value, since insert replaces.
          map.insert(key.toString(), value(depth + 1));
        }
        return map;
      }
      default: throw CodecError(QStringLiteral("Tipo de valor desconocido en el canal: %1").arg(type));
    }
  }

 private:
  void need(qsizetype count) const {
    // Subtracting from the size avoids the overflow that position_ + count could reach. A negative
    // count can come from a 32-bit length where qsizetype is 32 bits wide.
    if (count < 0 || count > bytes_.size() - position_) throw CodecError(QStringLiteral("Mensaje truncado."));
  }

  // Every element takes at least one byte, so a larger count can only be a lie.
  qsizetype elementCount() {
    const qsizetype count = size();
    need(count);
    return count;
  }

  void skipPadding(int alignment) {
    while (position_ % alignment != 0) byte();
  }

  // A reference, not a copy: the bytes must outlive the Reader, as the decoders' own parameters
  // do.
  const QByteArray& bytes_;
  qsizetype position_ = 0;
};

// A null on the wire becomes a null QString, the reverse of what encodeErrorEnvelope does with the
// message.
QString readOptionalString(Reader& reader) {
  const QVariant value = reader.value();
  if (!value.isValid()) return {};
  if (value.metaType().id() != QMetaType::QString) {
    throw CodecError(QStringLiteral("Se esperaba un texto en el sobre de error."));
  }
  return value.toString();
}

}  // namespace

const StandardMethodCodec& StandardMethodCodec::instance() {
  static const StandardMethodCodec codec;
  return codec;
}

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) const {
  Writer writer;
  writer.value(call.method);
  // Missing arguments are written as null, so a call always holds two values, which
  // decodeMethodCall relies on.
  writer.value(call.arguments);
  return writer.bytes();
}

MethodCall StandardMethodCodec::decodeMethodCall(const QByteArray& message) const {
  Reader reader(message);
  const QVariant method = reader.value();
  if (method.metaType().id() != QMetaType::QString) {
    throw CodecError(QStringLiteral("La llamada no empieza con el nombre del método."));
  }
  MethodCall call{method.toString(), reader.value()};
  reader.expectEnd();
  return call;
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const QVariant& value) const {
  Writer writer;
  writer.byte(0);
  writer.value(value);
  return writer.bytes();
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const QString& code, const QString& message,
                                                    const QVariant& details) const {
  Writer writer;
  writer.byte(1);
  writer.value(code);
  // Writer would turn a null QString into an empty string, so null is passed as an invalid
  // QVariant to stay distinct.
  writer.value(message.isNull() ? QVariant() : QVariant(message));
  writer.value(details);
  return writer.bytes();
}

MethodEnvelope StandardMethodCodec::decodeEnvelope(const QByteArray& envelope) const {
  Reader reader(envelope);
  MethodEnvelope result;
  // An empty envelope throws here as truncated, so callers that give emptiness a meaning must test
  // for it first.
  switch (reader.byte()) {
    case 0: result.value = reader.value(); break;
    case 1: {
      result.isSuccess = false;
      const QVariant code = reader.value();
      if (code.metaType().id() != QMetaType::QString) {
        throw CodecError(QStringLiteral("El sobre de error no trae un código."));
      }
      result.errorCode = code.toString();
      result.errorMessage = readOptionalString(reader);
      // Details are read even when null, because expectEnd would otherwise find their byte left
      // over.
      result.errorDetails = reader.value();
      break;
    }
    default: throw CodecError(QStringLiteral("Sobre de respuesta desconocido."));
  }
  reader.expectEnd();
  return result;
}

}  // namespace tallora
