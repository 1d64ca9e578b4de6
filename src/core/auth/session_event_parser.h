#pragma once

#include "core/network/http/line_buffer.h"

#include <QByteArray>
#include <QString>

namespace tallora {

// Reads the session event stream chunk by chunk: UTF-8 (bad bytes replaced,
// a character split across chunks joined), "\n" or "\r\n" line ends, events
// ended by an empty line. Only a complete event can revoke the session.
//
// Only the unfinished line is kept, so memory stays within `maxLineBytes`
// (+1, see LineBuffer) and each byte is read once. A line longer than `maxLineBytes` or an event
// longer than `maxEventBytes` (its lines together) cannot come from a
// well-behaved server: the parser drops what it kept and refuses the stream
// from there on, every `feed` throwing FormatException until `reset`. (A
// chunk that completed a revocation before the refused part still reports
// it; the next `feed` throws.)
class SessionEventParser {
 public:
  struct Limits {
    qsizetype maxLineBytes = 64 * 1024;
    qsizetype maxEventBytes = 1024 * 1024;
  };

  SessionEventParser() : SessionEventParser(Limits{}) {}
  explicit SessionEventParser(Limits limits) : limits_(limits), lines_(limits.maxLineBytes) {}

  // True when an event completed by this chunk holds the line
  // "event:USER_STATUS_CHANGED" (compared after trimming). However many such
  // events the chunk completes, it counts once.
  bool feed(const QByteArray& chunk);
  void reset();

  // Why the session was revoked, as the revoking event's data said it
  // ({"message": …}, one line of at most `kMaxReasonLength` characters);
  // empty when it said nothing usable. Set by the `feed` that reports a revocation.
  const QString& revocationReason() const { return reason_; }
  static constexpr qsizetype kMaxReasonLength = 300;

  // Bytes kept between chunks: the line not yet ended, at most `maxLineBytes` + 1.
  qsizetype bufferedBytes() const { return lines_.bufferedBytes(); }

 private:
  Limits limits_;
  LineBuffer lines_;
  qsizetype eventBytes_ = 0;  // lines of the current event so far
  bool eventRevokes_ = false;  // the current event holds the revocation line
  QByteArray eventData_;       // the current event's last "data:" line
  QString reason_;
  bool refused_ = false;
};

}  // namespace tallora
