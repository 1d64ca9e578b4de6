/*
 * Parses, holds and writes locations made of a path and an ordered query. Both parse and direct
 * construction go through the same path clean-up, so equal pages compare equal. Query text is
 * decoded on the way in and encoded on the way out, while the path is passed through without
 * either.
 */
#include "presentation/navigation/route_location.h"

#include <QByteArray>

namespace tallora {
namespace {

bool isUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The size test keeps the root: "/menu//" becomes "/menu", and "//" becomes "/".
QString canonicalPath(QString path) {
  if (path.isEmpty()) return QStringLiteral("/");
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

}  // namespace

RouteLocation::RouteLocation(QString path, QList<QueryParameter> query)
    : path_(canonicalPath(std::move(path))), query_(std::move(query)) {}

RouteLocation RouteLocation::parse(const QString& text) {
  QString rest = text;
  // The fragment is cut first, so a "?" behind the "#" does not start a query.
  const qsizetype hash = rest.indexOf(u'#');
  if (hash >= 0) rest.truncate(hash);
  const qsizetype mark = rest.indexOf(u'?');
  const QString path = mark >= 0 ? rest.left(mark) : rest;
  QList<QueryParameter> query;
  if (mark >= 0) {
    const QStringList pairs = rest.mid(mark + 1).split(u'&', Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
      // Splits at the first "=" only: "a=b=c" is key "a" with value "b=c". A pair without "="
      // becomes a key with an empty value.
      const qsizetype equals = pair.indexOf(u'=');
      const QString key = equals >= 0 ? pair.left(equals) : pair;
      const QString value = equals >= 0 ? pair.mid(equals + 1) : QString();
      query.append({decodeQueryComponent(key), decodeQueryComponent(value)});
    }
  }
  return RouteLocation(path, std::move(query));
}

std::optional<QString> RouteLocation::queryValue(const QString& key) const {
  for (const auto& parameter : query_) {
    if (parameter.key == key) return parameter.value;
  }
  return std::nullopt;
}

QString RouteLocation::toString() const {
  if (query_.isEmpty()) return path_;
  QStringList pairs;
  pairs.reserve(query_.size());
  for (const auto& parameter : query_) {
    pairs << encodeQueryComponent(parameter.key) + u'=' + encodeQueryComponent(parameter.value);
  }
  return path_ + u'?' + pairs.join(u'&');
}

QString RouteLocation::encodeQueryComponent(const QString& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const QByteArray bytes = text.toUtf8();
  QByteArray out;
  // Three bytes per input byte is the worst case, when each one is escaped.
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    if (isUnreserved(c)) {
      out.append(c);
    } else if (c == ' ') {
      out.append('+');
    } else {
      // Plain char may be signed, and a negative value would index outside kHex. "é" is the bytes
      // C3 A9 and comes out as "%C3%A9".
      const auto byte = static_cast<unsigned char>(c);
      out.append('%').append(kHex[byte >> 4]).append(kHex[byte & 0x0F]);
    }
  }
  return QString::fromLatin1(out);
}

// Works on bytes and converts from UTF-8 only at the end, because one character can be spread over
// several escapes.
QString RouteLocation::decodeQueryComponent(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QByteArray out;
  out.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '+') {
      out.append(' ');
    } else if (c == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 && hexValue(bytes[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, the code of "/".
      out.append(static_cast<char>(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2])));
      // Skips the two digits; the loop's own step passes the "%".
      i += 2;
    } else {
      out.append(c);
    }
  }
  return QString::fromUtf8(out);
}

}  // namespace tallora
