/*
 * Checks StompFrameCodec in both directions: bytes fed in as WebSocket messages come out as whole
 * frames, and frames are encoded to exact bytes. Decoding goes through decodeAll, which feeds a
 * message and then drains the frames it completed, so a table row can split or join frames at
 * will. Broken input must throw and leave the same codec usable for the next frame. A final round
 * trip ties the two directions together.
 */
#include "core/errors/app_errors.h"
#include "core/realtime/stomp_frame_codec.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tallora {

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of StompFrame
// and outside the unnamed one. The body is percent-encoded to make NUL bytes and line ends visible
// in a failure.
void PrintTo(const StompFrame& frame, std::ostream* os) {
  *os << frame.command.toStdString() << " {";
  for (const auto& [name, value] : frame.headers) *os << name.toStdString() << "=" << value.toStdString() << "; ";
  *os << "} body=" << frame.body.toPercentEncoding().toStdString();
}

namespace {

using namespace Qt::StringLiterals;

// Drains the codec after each message, as next gives nothing until a whole frame is buffered. The
// rest of a split frame stays in the codec for the following message, and a FormatException passes
// through to the caller.
QList<StompFrame> decodeAll(StompFrameCodec& codec, const QList<QByteArray>& messages) {
  QList<StompFrame> frames;
  for (const QByteArray& message : messages) {
    codec.feed(message);
    while (auto frame = codec.next()) frames.append(*frame);
  }
  return frames;
}

struct DecodeCase {
  const char* name;
  QList<QByteArray> messages;  // WebSocket messages, in order
  QList<StompFrame> expected;
};

class StompDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(StompDecodeTest, DecodesWholeFrames) {
  StompFrameCodec codec;
  EXPECT_EQ(decodeAll(codec, GetParam().messages), GetParam().expected);
  // Nothing may be left over, including the line ends that follow a frame as heart-beats.
  EXPECT_EQ(codec.bufferedBytes(), 0);
}

const StompFrame kMessage{u"MESSAGE"_s, {{u"destination"_s, u"/x"_s}}, "body"};
const StompFrame kReceipt{u"RECEIPT"_s, {{u"receipt-id"_s, u"7"_s}}, {}};

// Some rows need a second look. Under content-length:5 the body a, NUL, b, NUL, c is taken whole,
// and the NUL after it ends the frame. The last split row cuts between CR and LF, so a CR at the
// end of a message must wait for what follows. CONNECTED headers are not unescaped: a\b:c stays as
// it is, though the backslash and b would be an error in a MESSAGE. The value starts after the
// first colon, so later ones belong to it.
INSTANTIATE_TEST_SUITE_P(
    Frames, StompDecodeTest,
    ::testing::Values(
        DecodeCase{"EscapedHeaderValues",
                   {"MESSAGE\nna\\cme:a\\cb\\nc\\\\d\\re\n\n\0"_ba},
                   {StompFrame{u"MESSAGE"_s, {{u"na:me"_s, u"a:b\nc\\d\re"_s}}, {}}}},
        DecodeCase{"NulBytesUnderContentLength",
                   {"MESSAGE\ncontent-length:5\n\na\0b\0c\0"_ba},
                   {StompFrame{u"MESSAGE"_s, {{u"content-length"_s, u"5"_s}}, "a\0b\0c"_ba}}},
        DecodeCase{"CrlfLineEnds", {"MESSAGE\r\ndestination:/x\r\n\r\nbody\0"_ba}, {kMessage}},
        DecodeCase{"HeartBeatsBetweenFrames",
                   {"\n\r\n"_ba, "MESSAGE\ndestination:/x\n\nbody\0\n\r\n\n"_ba, "\n"_ba,
                    "RECEIPT\nreceipt-id:7\n\n\0\r\n"_ba},
                   {kMessage, kReceipt}},
        DecodeCase{"SeveralFramesInOneMessage",
                   {"MESSAGE\ndestination:/x\n\nbody\0RECEIPT\nreceipt-id:7\n\n\0"_ba},
                   {kMessage, kReceipt}},
        DecodeCase{"SplitInsideHeaders",
                   {"MESSAGE\ndestination:/x\ncontent-le"_ba, "ngth:4\n\nbody\0"_ba},
                   {StompFrame{u"MESSAGE"_s, {{u"destination"_s, u"/x"_s}, {u"content-length"_s, u"4"_s}}, "body"}}},
        DecodeCase{"SplitInsideBodyAndCrlf", {"MESSAGE\r"_ba, "\ndestination:/x\r\n\r\nbo"_ba, "dy\0"_ba}, {kMessage}},
        DecodeCase{"ConnectedKeepsHeaderBytes",
                   {"CONNECTED\nversion:1.2\nserver:a\\b:c\n\n\0"_ba},
                   {StompFrame{u"CONNECTED"_s, {{u"version"_s, u"1.2"_s}, {u"server"_s, u"a\\b:c"_s}}, {}}}},
        DecodeCase{"Utf8HeaderAndEmptyValue",
                   {"ERROR\nmessage:Falló el envío\nempty:\n\n\0"_ba},
                   {StompFrame{u"ERROR"_s, {{u"message"_s, u"Falló el envío"_s}, {u"empty"_s, QString()}}, {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StompFrameTest, RepeatedHeaderKeepsTheFirstValue) {
  StompFrameCodec codec;
  const auto frames = decodeAll(codec, {"MESSAGE\nfoo:1\nfoo:2\n\n\0"_ba});
  ASSERT_EQ(frames.size(), 1);
  EXPECT_EQ(frames[0].header(u"foo"_s), u"1"_s);
}

struct MalformedCase {
  const char* name;
  QList<QByteArray> messages;
  // A fragment the Spanish message must contain, not the whole text.
  const char* error;
};

class StompMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(StompMalformedTest, RejectsWithSpanishErrorAndRecovers) {
  // Small limits let the rows pass them with a few bytes; the number 256 also appears in the
  // expected texts.
  StompFrameCodec codec({.maxFrameBytes = 256, .maxHeaderBytes = 64, .maxHeaders = 3});
  try {
    decodeAll(codec, GetParam().messages);
    FAIL() << "no error";
  } catch (const FormatException& e) {
    EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().error))) << e.message().toStdString();
  }
  // The broken stream is dropped; the decoder reads the next frame afresh.
  EXPECT_EQ(codec.bufferedBytes(), 0);
  EXPECT_EQ(decodeAll(codec, {"RECEIPT\nreceipt-id:7\n\n\0"_ba}), QList<StompFrame>{kReceipt});
}

// The oversized rows must fail before their frame is complete, or an endless one would fill the
// memory. content-length:999999 is refused from the header alone, the body without a NUL once 200
// + 100 bytes pass 256, and the header line without an end once its 100 bytes pass 64. In
// ContentLengthWithoutNul the byte after the two of the body is c, where a NUL is required.
INSTANTIATE_TEST_SUITE_P(
    Frames, StompMalformedTest,
    ::testing::Values(
        MalformedCase{"UndefinedEscape", {"MESSAGE\na:x\\ty\n\n\0"_ba}, "secuencia de escape no definida \"\\t\""},
        MalformedCase{"TrailingBackslash", {"MESSAGE\na:x\\\n\n\0"_ba}, "sin secuencia de escape"},
        MalformedCase{"UnknownCommand", {"HELLO\n\n\0"_ba}, "comando desconocido \"HELLO\""},
        MalformedCase{"HeaderWithoutColon", {"MESSAGE\nnocolon\n\n\0"_ba}, "cabecera mal formada"},
        MalformedCase{"HeaderWithoutName", {"MESSAGE\n:v\n\n\0"_ba}, "cabecera mal formada"},
        MalformedCase{"ContentLengthNotANumber", {"MESSAGE\ncontent-length:-1\n\n\0"_ba}, "content-length \"-1\""},
        MalformedCase{"ContentLengthWithoutNul", {"MESSAGE\ncontent-length:2\n\nabc\0"_ba}, "falta el byte NUL"},
        MalformedCase{"ContentLengthOverLimit", {"MESSAGE\ncontent-length:999999\n\n"_ba}, "supera el máximo de 256"},
        MalformedCase{"BodyWithoutNulOverLimit",
                      {"MESSAGE\n\n"_ba, QByteArray(200, 'x'), QByteArray(100, 'x')},
                      "supera el máximo de 256"},
        MalformedCase{"EndlessHeaderLine", {"MESSAGE\nh:"_ba, QByteArray(100, 'x')}, "cabeceras superan"},
        MalformedCase{"TooManyHeaders", {"MESSAGE\na:1\nb:2\nc:3\nd:4\n\n\0"_ba}, "demasiadas cabeceras"},
        MalformedCase{"NulInHeaders", {"MESSAGE\na:\0b\n\n\0"_ba}, "carácter NUL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StompEncodeTest, EscapesHeadersAndAddsContentLength) {
  // The frame's own content-length of 99 must give way to the real body size, 3 with the NUL
  // counted; a wrong length would make the receiver misread where the frame ends.
  const StompFrame frame{u"SEND"_s,
                         {{u"destination"_s, u"/q"_s}, {u"no:te"_s, u"a:b\nc\\d\re"_s}, {u"content-length"_s, u"99"_s}},
                         "x\0y"_ba};
  EXPECT_EQ(StompFrameCodec::encode(frame),
            "SEND\ndestination:/q\nno\\cte:a\\cb\\nc\\\\d\\re\ncontent-length:3\n\nx\0y\0"_ba);
}

TEST(StompEncodeTest, ConnectHeadersAreWrittenAsTheyAre) {
  // Escaping is skipped for CONNECT, so the colon in h:1 and the backslash stay single. With no
  // body, no content-length is added.
  const StompFrame frame{u"CONNECT"_s, {{u"host"_s, u"h:1"_s}, {u"passcode"_s, u"a\\b"_s}}, {}};
  EXPECT_EQ(StompFrameCodec::encode(frame), "CONNECT\nhost:h:1\npasscode:a\\b\n\n\0"_ba);
}

TEST(StompEncodeTest, RefusesHeadersThatWouldBreakTheFrameWithoutShowingTheValue) {
  const auto messageOf = [](const StompFrame& frame) {
    try {
      StompFrameCodec::encode(frame);
    } catch (const ArgumentError& e) {
      return e.message();
    }
    // An empty result means that encode accepted the frame, so the isEmpty checks below fail if
    // nothing was thrown.
    return QString();
  };
  // The message names the header to help find the cause but leaves out its value, which may hold a
  // token and could end up in a log.
  const QString injected = messageOf({u"CONNECT"_s, {{u"Authorization"_s, u"Bearer s3cr3t\nlogin:x"_s}}, {}});
  EXPECT_TRUE(injected.contains(u"Authorization"_s)) << injected.toStdString();
  EXPECT_FALSE(injected.contains(u"s3cr3t"_s));
  EXPECT_FALSE(messageOf({u"SUBSCRIBE"_s, {{u"id"_s, u"a\0b"_s}}, {}}).isEmpty());
  EXPECT_FALSE(messageOf({u"HELLO"_s, {}, {}}).isEmpty());
}

TEST(StompEncodeTest, DecodingAnEncodedFrameGivesItBack) {
  // Header and body hold the bytes that have a meaning in the framing, so a missed escape or a
  // wrong length would change the result.
  const StompFrame frame{u"MESSAGE"_s, {{u"subscription"_s, u"s:1\\\r\n"_s}, {u"ñ"_s, u"ü"_s}}, "\0\n\r\\"_ba};
  StompFrameCodec codec;
  const auto frames = decodeAll(codec, {StompFrameCodec::encode(frame)});
  StompFrame expected = frame;
  // encode adds the length of the four body bytes after the given headers, and the decoder keeps
  // it as an ordinary header.
  expected.headers.append({u"content-length"_s, u"4"_s});
  EXPECT_EQ(frames, QList<StompFrame>{expected});
}

}  // namespace
}  // namespace tallora
