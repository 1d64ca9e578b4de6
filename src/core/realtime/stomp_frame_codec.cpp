/*
 * Turns STOMP frames into bytes and a byte stream back into frames. `encode` keeps no state, while
 * decoding keeps its progress in members: `feed` appends to `buffer_`, and `next` reads head lines
 * up to the blank one, has `parseHead` build `frame_`, then waits for the body. Running out of
 * bytes keeps that progress, so the following call resumes where this one stopped. The size limits
 * also apply to partial input, before the rest has arrived. Both directions share the command list
 * and the escaping rule.
 */
#include "core/realtime/stomp_frame_codec.h"

#include "core/errors/app_errors.h"

#include <array>

namespace tallora {
namespace {

constexpr std::array kCommands = {"CONNECT", "STOMP",  "CONNECTED", "SEND",   "SUBSCRIBE",
                                  "UNSUBSCRIBE", "ACK", "NACK",     "BEGIN",  "COMMIT",
                                  "ABORT",   "DISCONNECT", "MESSAGE", "RECEIPT", "ERROR"};

// The match is exact, so "send" is refused. Client and server commands share one list, so the
// decoder accepts a SEND as readily as a MESSAGE.
bool isKnownCommand(QByteArrayView command) {
  for (const char* known : kCommands) {
    if (command == QByteArrayView(known)) return true;
  }
  return false;
}

// Shows untrusted bytes in an error text: short, and without control characters.
QString shown(QByteArrayView bytes) {
  constexpr qsizetype kMax = 40;
  QString out;
  for (qsizetype i = 0; i < bytes.size() && i < kMax; ++i) {
    const char c = bytes[i];
    out += (c >= 0x20 && c < 0x7f) ? QChar::fromLatin1(c) : QChar(u'?');
  }
  if (bytes.size() > kMax) out += QStringLiteral("…");
  return out;
}

[[noreturn]] void malformed(const QString& detail) {
  throw FormatException(QStringLiteral("Trama STOMP inválida: ") + detail);
}

QByteArray unescape(QByteArrayView raw) {
  QByteArray out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    // Steps onto the character after the backslash. One pass decodes each sequence once: `a\cb`
    // gives `a:b`, and `\\c` gives `\c`, not a backslash and a colon.
    if (++i == raw.size()) malformed(QStringLiteral("una cabecera termina con '\\' sin secuencia de escape."));
    switch (raw[i]) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 'c': out += ':'; break;
      case '\\': out += '\\'; break;
      default:
        malformed(QStringLiteral("secuencia de escape no definida \"\\%1\" en una cabecera.").arg(shown(raw.sliced(i, 1))));
    }
  }
  return out;
}

QByteArray escape(const QByteArray& raw) {
  QByteArray out;
  out.reserve(raw.size());
  for (const char c : raw) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case ':': out += "\\c"; break;
      default: out += c;
    }
  }
  return out;
}

[[noreturn]] void headTooLarge(qsizetype limit) {
  throw FormatException(
      QStringLiteral("Trama STOMP demasiado grande: las cabeceras superan el máximo de %1 bytes.").arg(limit));
}

[[noreturn]] void frameTooLarge(qsizetype limit) {
  throw FormatException(QStringLiteral("Trama STOMP demasiado grande: supera el máximo de %1 bytes.").arg(limit));
}

}  // namespace

StompFrameCodec::StompFrameCodec() : StompFrameCodec(Limits{}) {}

StompFrameCodec::StompFrameCodec(Limits limits) : limits_(limits) {}

// `encode` and `parseHead` both ask here; if they differed, a backslash in a CONNECT header would
// change on its way through.
bool StompFrameCodec::escapesHeaders(const QString& command) {
  return command != QLatin1String("CONNECT") && command != QLatin1String("CONNECTED");
}

QByteArray StompFrameCodec::encode(const StompFrame& frame) {
  const QByteArray command = frame.command.toUtf8();
  if (!isKnownCommand(command)) {
    throw ArgumentError(QStringLiteral("Comando STOMP desconocido: \"%1\".").arg(shown(command)));
  }
  const bool escaped = escapesHeaders(frame.command);
  QByteArray out = command + '\n';
  for (const auto& [name, value] : frame.headers) {
    if (name == QLatin1String("content-length")) continue;
    const QByteArray rawName = name.toUtf8();
    const QByteArray rawValue = value.toUtf8();
    if (rawName.isEmpty()) throw ArgumentError(QStringLiteral("Cabecera STOMP sin nombre."));
    // NUL ends a frame and has no escape sequence, so it is refused even in frames that escape
    // their headers.
    if (rawName.contains('\0') || rawValue.contains('\0')) {
      throw ArgumentError(QStringLiteral("La cabecera STOMP \"%1\" contiene un carácter NUL.").arg(shown(rawName)));
    }
    if (escaped) {
      out += escape(rawName) + ':' + escape(rawValue) + '\n';
      continue;
    }
    const auto breaksLine = [](const QByteArray& bytes) { return bytes.contains('\n') || bytes.contains('\r'); };
    // A ':' in the value is fine, since the decoder splits at the first one: `host:a:b` reads back
    // as `host` with the value `a:b`.
    if (rawName.contains(':') || breaksLine(rawName) || breaksLine(rawValue)) {
      throw ArgumentError(QStringLiteral("La cabecera STOMP \"%1\" no puede ir en una trama %2: contiene un salto "
                                         "de línea o ':' en el nombre.")
                              .arg(shown(rawName), frame.command));
    }
    out += rawName + ':' + rawValue + '\n';
  }
  // The byte count lets a body contain NUL bytes; without it the decoder would end the body at the
  // first one.
  if (!frame.body.isEmpty()) out += "content-length:" + QByteArray::number(frame.body.size()) + '\n';
  out += '\n';
  out += frame.body;
  out += '\0';
  return out;
}

void StompFrameCodec::feed(QByteArrayView bytes) {
  // Read bytes are dropped here and not after each frame, so several frames in one message cost a
  // single shift. `bodyScanned_` counts from `pos_` and stays valid across it.
  if (pos_ > 0) {
    buffer_.remove(0, pos_);
    pos_ = 0;
  }
  buffer_.append(bytes);
}

void StompFrameCodec::reset() {
  buffer_.clear();
  pos_ = 0;
  clearFrame();
}

// Leaves `buffer_` and `pos_` alone: `readBody` calls it while the next frames may already be
// buffered.
void StompFrameCodec::clearFrame() {
  lines_.clear();
  headBytes_ = 0;
  inBody_ = false;
  frame_.reset();
  contentLength_ = -1;
  bodyScanned_ = 0;
}

std::optional<StompFrame> StompFrameCodec::next() {
  try {
    return decodeNext();
  } catch (const FormatException&) {
    reset();
    throw;
  }
}

std::optional<StompFrame> StompFrameCodec::decodeNext() {
  // A heart-beat EOL also counts as a consumed line, so the loop passes over it; `parseHead` ends
  // the loop by setting `inBody_`.
  while (!inBody_) {
    if (!readHeadLine()) return std::nullopt;
  }
  return readBody();
}

// Consumes one line of the frame's head; false when no whole line is buffered.
bool StompFrameCodec::readHeadLine() {
  const qsizetype newline = buffer_.indexOf('\n', pos_);
  if (newline < 0) {
    // A line that never ends must not grow the buffer, so its unread part already counts towards
    // the limit.
    if (headBytes_ + bufferedBytes() > limits_.maxHeaderBytes) headTooLarge(limits_.maxHeaderBytes);
    return false;
  }
  QByteArrayView line = QByteArrayView(buffer_).sliced(pos_, newline - pos_);
  pos_ = newline + 1;
  // Done before the empty check, so that CR LF works as a blank line just like a lone LF.
  if (line.endsWith('\r')) line.chop(1);

  if (line.isEmpty()) {
    if (!lines_.isEmpty()) parseHead();  // the blank line after the headers
    return true;                         // otherwise a heart-beat between frames
  }
  // Counts two bytes for the line end even when it was a lone LF: "MESSAGE" adds 7 + 2 = 9.
  headBytes_ += line.size() + 2;
  if (headBytes_ > limits_.maxHeaderBytes) headTooLarge(limits_.maxHeaderBytes);
  if (line.contains('\0')) malformed(QStringLiteral("carácter NUL en la línea \"%1\".").arg(shown(line)));
  // `lines_` also holds the command, so with a maximum of 100 it may reach 101 entries; the line
  // after that throws.
  if (lines_.size() > limits_.maxHeaders) {
    malformed(QStringLiteral("demasiadas cabeceras (máximo %1).").arg(limits_.maxHeaders));
  }
  lines_.append(line.toByteArray());
  return true;
}

void StompFrameCodec::parseHead() {
  const QByteArray& command = lines_.first();
  if (!isKnownCommand(command)) malformed(QStringLiteral("comando desconocido \"%1\".").arg(shown(command)));

  StompFrame frame;
  frame.command = QString::fromLatin1(command);
  const bool escaped = escapesHeaders(frame.command);
  for (qsizetype i = 1; i < lines_.size(); ++i) {
    const QByteArray& line = lines_[i];
    const qsizetype colon = line.indexOf(':');
    // Refuses both a missing colon (-1) and an empty name (0).
    if (colon <= 0) malformed(QStringLiteral("cabecera mal formada \"%1\".").arg(shown(line)));
    const QByteArrayView name = QByteArrayView(line).first(colon);
    const QByteArrayView value = QByteArrayView(line).sliced(colon + 1);
    // Unescaping comes after the split; done earlier, a `\c` inside a name would become a colon
    // and move the split.
    frame.headers.append({QString::fromUtf8(escaped ? unescape(name) : name.toByteArray()),
                          QString::fromUtf8(escaped ? unescape(value) : value.toByteArray())});
  }

  headBytes_ += 2;
  if (frame.hasHeader(QStringLiteral("content-length"))) {
    const QString text = frame.header(QStringLiteral("content-length")).trimmed();
    // Twelve digits at most keep the conversion from overflowing. `isDigit` alone would let other
    // scripts' digits through, and a sign is refused, so -1 can only mean that no length was
    // given.
    bool ok = text.size() <= 12 && !text.isEmpty();
    for (const QChar c : text) ok = ok && c.isDigit() && c.unicode() < 0x80;
    if (!ok) malformed(QStringLiteral("content-length \"%1\" no es un número válido.").arg(shown(text.toUtf8())));
    contentLength_ = text.toLongLong();
    // Leaves room for the head and the closing NUL, and fails before any body is buffered: with a
    // limit of 1048576 and a head of 100 bytes, the largest body is 1048475.
    if (contentLength_ > limits_.maxFrameBytes - headBytes_ - 1) frameTooLarge(limits_.maxFrameBytes);
  }
  frame_ = std::move(frame);
  lines_.clear();
  inBody_ = true;
}

std::optional<StompFrame> StompFrameCodec::readBody() {
  qsizetype length = contentLength_;
  if (length >= 0) {
    // Waits for the NUL as well: a length of 5 needs 6 buffered bytes.
    if (bufferedBytes() < length + 1) return std::nullopt;
    if (buffer_.at(pos_ + length) != '\0') {
      malformed(QStringLiteral("falta el byte NUL al final del cuerpo (content-length %1).").arg(length));
    }
  } else {
    // Resumes after the bytes already searched, so a body arriving in many pieces is not scanned
    // from its start each time.
    const qsizetype nul = buffer_.indexOf('\0', pos_ + bodyScanned_);
    length = nul < 0 ? bufferedBytes() : nul - pos_;
    // Without a NUL, `length` is everything buffered so far, so an endless body fails here once it
    // passes the limit.
    if (headBytes_ + length + 1 > limits_.maxFrameBytes) frameTooLarge(limits_.maxFrameBytes);
    if (nul < 0) {
      bodyScanned_ = length;
      return std::nullopt;
    }
  }
  StompFrame frame = std::move(*frame_);
  frame.body = buffer_.mid(pos_, length);
  // Steps over the NUL too, leaving `pos_` at the next frame or heart-beat.
  pos_ += length + 1;
  clearFrame();
  return frame;
}

}  // namespace tallora
