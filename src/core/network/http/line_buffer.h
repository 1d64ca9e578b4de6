#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tallora {

// Splits bytes that arrive in pieces into lines ended by "\n" or "\r\n".
// Every byte is searched once however the input is cut, and consumed lines
// are dropped in bulk, so reading costs time linear in what arrives. A line
// longer than `maxLineBytes` (its line end aside) is refused as soon as that
// shows, even before its end arrives: `takeLine` throws FormatException and
// the buffer is emptied. The unfinished line kept is thus never longer than
// `maxLineBytes` + 1 (a "\r" whose "\n" is still to come).
class LineBuffer {
 public:
  static constexpr qsizetype kDefaultMaxLineBytes = 64 * 1024;

  explicit LineBuffer(qsizetype maxLineBytes = kDefaultMaxLineBytes) : maxLineBytes_(maxLineBytes) {}

  void append(QByteArrayView bytes);

  // The next whole line without its line end; none until one is complete.
  std::optional<QByteArray> takeLine();
  // Everything kept (complete lines and the unfinished one), as it arrived.
  QByteArray takeAll();

  void clear();
  // Bytes kept and not yet taken.
  qsizetype bufferedBytes() const { return buffer_.size() - pos_; }
  qsizetype maxLineBytes() const { return maxLineBytes_; }

 private:
  qsizetype maxLineBytes_;
  QByteArray buffer_;
  qsizetype pos_ = 0;      // start of the bytes not yet taken
  qsizetype scanned_ = 0;  // bytes after pos_ already searched for "\n"
};

}  // namespace tallora
