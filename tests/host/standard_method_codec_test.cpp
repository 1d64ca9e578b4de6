/*
 * Tests the binary form in which method calls and their answers travel, by encoding values,
 * decoding them again and comparing both the value and its type. The success envelope is the usual
 * carrier: roundTrip wraps a value in it and unwraps it. Hand-made and shortened messages then
 * check that the decoder throws CodecError on damaged input.
 */
#include "host/engine/standard_method_codec.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

namespace tallora::host {
namespace {

const StandardMethodCodec& codec() { return StandardMethodCodec::instance(); }

// Null and invalid values come back as an invalid QVariant, so callers must check isValid() and
// not the type.
QVariant roundTrip(const QVariant& value) {
  const MethodEnvelope envelope = codec().decodeEnvelope(codec().encodeSuccessEnvelope(value));
  EXPECT_TRUE(envelope.isSuccess);
  return envelope.value;
}

TEST(StandardMethodCodecTest, RoundTripsEveryTypeAndKeepsItsKind) {
  struct Case {
    const char* name;
    QVariant value;
    int expectedType;
  };
  // The two long entries have lengths that need more room: 300 does not fit in one byte and 70000
  // does not fit in two.
  const Case cases[] = {
      {"true", true, QMetaType::Bool},
      {"false", false, QMetaType::Bool},
      {"int32", -42, QMetaType::Int},
      {"int32 max", std::numeric_limits<int>::max(), QMetaType::Int},
      {"int64 small", qlonglong(7), QMetaType::LongLong},
      {"int64 min", std::numeric_limits<qlonglong>::min(), QMetaType::LongLong},
      {"whole double", 3.0, QMetaType::Double},
      {"double", -0.125, QMetaType::Double},
      {"string", QStringLiteral("Año €"), QMetaType::QString},
      {"empty string", QString(""), QMetaType::QString},
      {"bytes", QByteArray("\x1b\x40\x00\xff", 4), QMetaType::QByteArray},
      {"empty bytes", QByteArray(""), QMetaType::QByteArray},
      {"string of 300 bytes", QString(300, u'a'), QMetaType::QString},
      {"bytes over 64 KiB", QByteArray(70000, '\x1d'), QMetaType::QByteArray},
  };
  for (const Case& c : cases) {
    const QVariant decoded = roundTrip(c.value);
    // The type is checked apart from the value because QVariant compares numbers across types: an
    // int 7 equals a qlonglong 7, so equality alone would miss a changed kind.
    EXPECT_EQ(decoded.metaType().id(), c.expectedType) << c.name;
    EXPECT_EQ(decoded, c.value) << c.name;
  }
  // An invalid QVariant and a nullptr decode to the same thing, so this difference is lost on the
  // way.
  EXPECT_FALSE(roundTrip(QVariant()).isValid());
  EXPECT_FALSE(roundTrip(QVariant::fromValue(nullptr)).isValid());
}

TEST(StandardMethodCodecTest, KeepsIntFromDoubleAndStringFromBytes) {
  EXPECT_EQ(roundTrip(3).metaType().id(), QMetaType::Int);
  EXPECT_EQ(roundTrip(3.0).metaType().id(), QMetaType::Double);
  EXPECT_EQ(roundTrip(QStringLiteral("abc")).metaType().id(), QMetaType::QString);
  EXPECT_EQ(roundTrip(QByteArray("abc")).metaType().id(), QMetaType::QByteArray);
}

TEST(StandardMethodCodecTest, RoundTripsNestedListsAndMaps) {
  const QVariantMap printer{{QStringLiteral("id"), QStringLiteral("EPSON TM-T20")},
                            {QStringLiteral("name"), QStringLiteral("EPSON TM-T20")}};
  const QVariantMap value{
      {QStringLiteral("printers"), QVariantList{printer, printer}},
      {QStringLiteral("mixed"), QVariantList{QVariant(), 1, qlonglong(2), 2.5, QByteArray("\x01", 1), true}},
      {QStringLiteral("empty"), QVariantMap()},
  };
  // Equality of the nested values does not tell int from qlonglong; the kinds themselves are
  // covered by the tests above.
  EXPECT_EQ(roundTrip(value), QVariant(value));
}

TEST(StandardMethodCodecTest, RoundTripsMethodCallsAndErrorEnvelopes) {
  const MethodCall call{QStringLiteral("printBytes"),
                        QVariantMap{{QStringLiteral("printerId"), QStringLiteral("Caja")},
                                    {QStringLiteral("bytes"), QByteArray("\x1b\x40", 2)}}};
  const MethodCall decoded = codec().decodeMethodCall(codec().encodeMethodCall(call));
  EXPECT_EQ(decoded.method, call.method);
  EXPECT_EQ(decoded.arguments, call.arguments);

  const MethodEnvelope error = codec().decodeEnvelope(
      codec().encodeErrorEnvelope(QStringLiteral("PRINT_FAILED"), QStringLiteral("No se pudo"), 12));
  EXPECT_FALSE(error.isSuccess);
  EXPECT_EQ(error.errorCode, QStringLiteral("PRINT_FAILED"));
  EXPECT_EQ(error.errorMessage, QStringLiteral("No se pudo"));
  EXPECT_EQ(error.errorDetails, QVariant(12));

  const MethodEnvelope withoutMessage =
      codec().decodeEnvelope(codec().encodeErrorEnvelope(QStringLiteral("X"), QString(), {}));
  // A missing message stays null and does not turn into an empty string, so the receiver can tell
  // the two apart.
  EXPECT_TRUE(withoutMessage.errorMessage.isNull());
  EXPECT_FALSE(withoutMessage.errorDetails.isValid());
}

TEST(StandardMethodCodecTest, RejectsEveryTruncationOfAMessage) {
  // Mixes a map, a list, a double, a 64-bit integer, a long string and bytes, so that the cuts
  // below fall inside many kinds of field.
  const QByteArray full = codec().encodeSuccessEnvelope(
      QVariantMap{{QStringLiteral("a"), QVariantList{1.5, qlonglong(9), QString(300, u'z'), QByteArray(3, 'b')}}});
  // Runs from the empty message to one byte short of the whole. The full length is left out
  // because that message is valid.
  for (qsizetype length = 0; length < full.size(); ++length) {
    EXPECT_THROW(codec().decodeEnvelope(full.left(length)), CodecError) << length;
  }
  const QByteArray call = codec().encodeMethodCall({QStringLiteral("listPrinters"), {}});
  for (qsizetype length = 0; length < call.size(); ++length) {
    EXPECT_THROW(codec().decodeMethodCall(call.left(length)), CodecError) << length;
  }
}

TEST(StandardMethodCodecTest, RejectsMalformedInput) {
  struct Case {
    const char* name;
    QByteArray envelope;
  };
  // Lengths are given because the literals contain zero bytes. In the last case replace() turns
  // each of the 2000 bytes into a pair, which makes a message of 1 + 4000 bytes that nests one
  // list in another; the decoder must stop with an error before the recursion exhausts the stack.
  const Case cases[] = {
      {"unknown envelope", QByteArray("\x02\x00", 2)},
      {"unknown value type", QByteArray("\x00\x63", 2)},
      {"trailing bytes", QByteArray("\x00\x00\x00", 3)},
      {"list longer than the message", QByteArray("\x00\x0c\xff\xff\xff\xff\x7f", 7)},
      {"map with a non-string key", QByteArray("\x00\x0d\x01\x03\x01\x00\x00\x00\x00", 9)},
      {"error without a code", QByteArray("\x01\x00\x00\x00", 4)},
      {"nesting too deep", QByteArray(1, '\x00') + QByteArray(2000, '\x0c').replace("\x0c", "\x0c\x01")},
  };
  for (const Case& c : cases) EXPECT_THROW(codec().decodeEnvelope(c.envelope), CodecError) << c.name;
  // mid(1) drops the envelope byte, which leaves an encoded integer where the method name, a
  // string, should be.
  EXPECT_THROW(codec().decodeMethodCall(codec().encodeSuccessEnvelope(1).mid(1)), CodecError);
}

TEST(StandardMethodCodecTest, RefusesToWriteTypesTheChannelCannotCarry) {
  // A date has no form in this encoding. The encoder throws and does not fall back to text, which
  // the receiver would take for a string.
  EXPECT_THROW(codec().encodeSuccessEnvelope(QDateTime::currentDateTimeUtc()), CodecError);
}

}  // namespace
}  // namespace tallora::host
