#include "core/errors/app_errors.h"
#include "core/network/http/line_buffer.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tallora {
namespace {

// Every way of cutting the input gives the same lines.
TEST(LineBufferTest, LinesComeOutTheSameHoweverTheBytesAreCut) {
  const QByteArray input = "data: uno\r\n\r\nevent: dos\ndata: tr\xc3\xa9s\r\n\ncola";
  const QList<QByteArray> expected{"data: uno", "", "event: dos", "data: tr\xc3\xa9s", ""};
  for (qsizetype piece = 1; piece <= input.size(); ++piece) {
    LineBuffer buffer;
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < input.size(); at += piece) {
      buffer.append(QByteArrayView(input).sliced(at, std::min(piece, input.size() - at)));
      while (const auto line = buffer.takeLine()) lines.append(*line);
    }
    EXPECT_EQ(lines, expected) << "pieces of " << piece;
    EXPECT_EQ(buffer.takeAll(), "cola");
    EXPECT_EQ(buffer.bufferedBytes(), 0);
  }
}

TEST(LineBufferTest, RefusesALinePastTheLimitWithoutKeepingIt) {
  LineBuffer buffer(16);
  buffer.append("0123456789abcdef\r\n");  // exactly the limit, without its line end
  EXPECT_EQ(buffer.takeLine(), QByteArray("0123456789abcdef"));

  buffer.append("0123456789");
  EXPECT_EQ(buffer.takeLine(), std::nullopt);
  buffer.append("abcdef\r");  // may still end at the limit
  EXPECT_EQ(buffer.takeLine(), std::nullopt);
  buffer.append("x");
  EXPECT_THROW(buffer.takeLine(), FormatException);
  EXPECT_EQ(buffer.bufferedBytes(), 0);

  buffer.append("0123456789abcdefg\nnext\n");  // too long even when it arrives whole
  EXPECT_THROW(buffer.takeLine(), FormatException);
  buffer.append("ok\n");
  EXPECT_EQ(buffer.takeLine(), QByteArray("ok"));
}

}  // namespace
}  // namespace tallora
