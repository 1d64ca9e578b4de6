#include "core/json/json_list_cut.h"

#include <cstring>

namespace tallora::json {
namespace {

// A forward scanner over JSON text that finds where values end without
// decoding them. Every step returns false on text it cannot follow.
class Scanner {
 public:
  explicit Scanner(const QByteArray& text) : begin_(text.constData()), at_(begin_), end_(begin_ + text.size()) {}

  qsizetype offset() const { return at_ - begin_; }

  void skipSpace() {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool take(char expected) {
    skipSpace();
    if (at_ >= end_ || *at_ != expected) return false;
    ++at_;
    return true;
  }

  bool peek(char expected) {
    skipSpace();
    return at_ < end_ && *at_ == expected;
  }

  // A string, its quotes included; `raw` gets the text between them as written.
  bool string(const char** rawBegin = nullptr, qsizetype* rawSize = nullptr) {
    if (!take('"')) return false;
    const char* start = at_;
    while (true) {
      const auto* quote = static_cast<const char*>(std::memchr(at_, '"', end_ - at_));
      if (!quote) return false;
      // A quote after an odd run of backslashes is part of the string.
      qsizetype slashes = 0;
      for (const char* back = quote - 1; back >= start && *back == '\\'; --back) ++slashes;
      at_ = quote + 1;
      if (slashes % 2 == 0) break;
    }
    if (rawBegin) *rawBegin = start;
    if (rawSize) *rawSize = at_ - 1 - start;
    return true;
  }

  // Any value: strings, nested objects and lists by their brackets, and the
  // bare words and numbers up to the next delimiter.
  bool value() {
    skipSpace();
    if (at_ >= end_) return false;
    if (*at_ == '"') return string();
    if (*at_ == '{' || *at_ == '[') return nested();
    const char* start = at_;
    while (at_ < end_ && !std::strchr(",]}: \n\r\t\"{[", *at_)) ++at_;
    return at_ > start;
  }

  // The rest of a list or object whose opening bracket was taken, up to and
  // including its closing one.
  bool closeNested(int depth = 1) {
    while (at_ < end_) {
      switch (*at_) {
        case '"':
          if (!string()) return false;
          continue;
        case '{':
        case '[': ++depth; break;
        case '}':
        case ']':
          if (--depth == 0) {
            ++at_;
            return true;
          }
          break;
        default: break;
      }
      ++at_;
    }
    return false;
  }

 private:
  bool nested() {
    ++at_;
    return closeNested();
  }

  const char* begin_;
  const char* at_;
  const char* end_;
};

// Moves `scan` into the value of `key` in the object it is at; false when the
// object has no such key or is not well formed.
bool enterKey(Scanner& scan, const QByteArray& key) {
  if (!scan.take('{')) return false;
  if (scan.peek('}')) return false;
  while (true) {
    const char* name = nullptr;
    qsizetype size = 0;
    if (!scan.string(&name, &size) || !scan.take(':')) return false;
    if (size == key.size() && std::memcmp(name, key.constData(), size) == 0) return true;
    if (!scan.value()) return false;
    if (scan.take(',')) continue;
    return false;
  }
}

}  // namespace

QByteArray cutListAfter(const QByteArray& body, const QByteArrayList& path, qsizetype keep) {
  if (keep < 0) return body;
  Scanner scan(body);
  for (const QByteArray& key : path) {
    if (!enterKey(scan, key)) return body;
  }
  if (!scan.take('[')) return body;
  if (scan.peek(']')) return body;
  qsizetype cut = scan.offset();  // just after "[" while nothing is kept
  for (qsizetype kept = 0; kept < keep; ++kept) {
    if (!scan.value()) return body;
    cut = scan.offset();
    if (scan.take(']')) return body;  // no longer than `keep`
    if (!scan.take(',')) return body;
  }
  // The items past `keep`: only where the list closes.
  if (!scan.closeNested()) return body;
  QByteArray shortened;
  shortened.reserve(cut + (body.size() - scan.offset()) + 1);
  shortened.append(body.constData(), cut);
  shortened.append(']');
  shortened.append(body.constData() + scan.offset(), body.size() - scan.offset());
  return shortened;
}

}  // namespace tallora::json
