#include "core/network/http/line_buffer.h"

#include "core/errors/app_errors.h"

namespace tallora {

void LineBuffer::append(QByteArrayView bytes) {
  if (bytes.isEmpty()) return;
  // Taken bytes are dropped once they outweigh what is kept, which keeps the
  // copying linear overall.
  if (pos_ > 0 && pos_ >= buffer_.size() - pos_) {
    buffer_.remove(0, pos_);
    pos_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<QByteArray> LineBuffer::takeLine() {
  const qsizetype end = buffer_.indexOf('\n', pos_ + scanned_);
  if (end < 0) {
    scanned_ = buffer_.size() - pos_;
    // One byte more may be the "\r" of a "\r\n" that the next bytes complete.
    if (scanned_ > maxLineBytes_ + 1) {
      clear();
      throw FormatException(
          QStringLiteral("Se recibió una línea que supera el máximo de %1 bytes; se descarta.").arg(maxLineBytes_));
    }
    return std::nullopt;
  }
  qsizetype length = end - pos_;
  if (length > 0 && buffer_.at(end - 1) == '\r') --length;
  if (length > maxLineBytes_) {
    clear();
    throw FormatException(
        QStringLiteral("Se recibió una línea que supera el máximo de %1 bytes; se descarta.").arg(maxLineBytes_));
  }
  QByteArray line = buffer_.sliced(pos_, length);
  pos_ = end + 1;
  scanned_ = 0;
  if (pos_ == buffer_.size()) {
    buffer_.clear();
    pos_ = 0;
  }
  return line;
}

QByteArray LineBuffer::takeAll() {
  QByteArray all = pos_ == 0 ? std::exchange(buffer_, {}) : buffer_.sliced(pos_);
  clear();
  return all;
}

void LineBuffer::clear() {
  buffer_.clear();
  pos_ = 0;
  scanned_ = 0;
}

}  // namespace tallora
