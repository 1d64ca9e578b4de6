#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace tallora {

// Reads the session event stream chunk by chunk: UTF-8 (bad bytes replaced,
// a character split across chunks joined), "\n" or "\r\n" line ends, events
// ended by an empty line. Only a complete event can revoke the session.
class SessionEventParser {
 public:
  // True when a complete event in what has arrived so far holds the line
  // "event:USER_STATUS_CHANGED" (compared after trimming). Parsing of the
  // chunk stops at the first such event.
  bool feed(const QByteArray& chunk);
  void reset();

 private:
  QStringDecoder decoder_{QStringDecoder::Utf8};
  QString buffer_;
};

}  // namespace tallora
