#pragma once

#include "core/realtime/stomp_frame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace tallora {

// STOMP 1.2 framing. Encoding is static; decoding is a stream: bytes of any
// number of WebSocket messages go in with `feed`, whole frames come out of
// `next`, so a frame may span messages and a message may hold several frames.
// Heart-beat EOLs between frames are skipped.
class StompFrameCodec {
 public:
  // Bounds that keep hostile input from growing memory without end.
  struct Limits {
    qsizetype maxFrameBytes = 1024 * 1024;  // command, headers and body together
    qsizetype maxHeaderBytes = 64 * 1024;   // command and header lines
    int maxHeaders = 100;
  };

  StompFrameCodec();
  explicit StompFrameCodec(Limits limits);

  // The frame as bytes, ending in NUL; a non-empty body gets its own
  // "content-length" (any given one is dropped). Header names and values are
  // escaped, except in CONNECT and CONNECTED frames, which cannot carry CR,
  // LF or (in names) ':' at all. Throws ArgumentError for an unknown command or
  // a header that cannot be written; the message names the header, never its value.
  static QByteArray encode(const StompFrame& frame);

  // One heart-beat: a lone EOL.
  static QByteArray heartBeat() { return QByteArrayLiteral("\n"); }

  // CONNECT and CONNECTED keep their header bytes as they are (STOMP 1.0 compatibility).
  static bool escapesHeaders(const QString& command);

  void feed(QByteArrayView bytes);

  // The next whole frame, or none until more bytes arrive. A malformed or
  // oversized frame throws FormatException (Spanish message) and empties the
  // decoder: the stream cannot be trusted past it.
  std::optional<StompFrame> next();

  void reset();
  qsizetype bufferedBytes() const { return buffer_.size() - pos_; }

 private:
  std::optional<StompFrame> decodeNext();
  bool readHeadLine();
  void parseHead();
  std::optional<StompFrame> readBody();
  void clearFrame();

  Limits limits_;
  QByteArray buffer_;
  qsizetype pos_ = 0;  // start of the unread bytes in buffer_

  // The frame being read: its head lines until the blank line, then its body.
  QList<QByteArray> lines_;
  qsizetype headBytes_ = 0;
  bool inBody_ = false;
  std::optional<StompFrame> frame_;
  qsizetype contentLength_ = -1;
  qsizetype bodyScanned_ = 0;  // bytes after pos_ already searched for NUL
};

}  // namespace tallora
