/*
 * Decodes the middle part of a token from Base64url through UTF-8 to a JSON object, and reads
 * claims from it. stringClaim and expiration both go through payload, so each call decodes the
 * token again and throws if it is malformed.
 */
#include "core/auth/jwt_utils.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <cmath>

namespace tallora {
namespace {

[[noreturn]] void undecodable() { throw FormatException(QStringLiteral("No se pudo decodificar el JWT.")); }

QByteArray decodeBase64Url(QString part) {
  // Both alphabets are accepted, with or without the trailing padding.
  part.replace(u'+', u'-').replace(u'/', u'_');
  while (part.endsWith(u'=')) part.chop(1);
  // Four characters carry three bytes, so one left over holds just six bits and cannot form a
  // byte.
  if (part.size() % 4 == 1) undecodable();
  // A remainder of 2 gets two signs and 3 gets one; the outer modulo turns the 4 of a complete
  // part into 0.
  part.append(QString((4 - part.size() % 4) % 4, u'='));
  auto decoded = QByteArray::fromBase64Encoding(
      part.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) undecodable();
  return *std::move(decoded);
}

// Any JSON value, not only the objects and arrays QJsonDocument parses alone.
QJsonValue parseJsonValue(const QString& text) {
  QJsonParseError error{};
  const auto wrapped = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
  // The size check rejects text that is valid only inside the brackets: "1,2" gives two elements
  // and blank text none.
  if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1) undecodable();
  return wrapped.array().first();
}

}  // namespace

QJsonObject JwtUtils::payload(const QString& token) {
  const auto parts = token.split(u'.');
  if (parts.size() != 3) throw FormatException(QStringLiteral("JWT inválido."));
  const QByteArray bytes = decodeBase64Url(parts[1]);
  auto toUtf16 = QStringDecoder(QStringDecoder::Utf8);
  const QString text = toUtf16(bytes);
  // The decoder replaces invalid bytes rather than stopping, so the error flag is what reveals
  // them, and only after the conversion.
  if (toUtf16.hasError()) undecodable();
  const QJsonValue value = parseJsonValue(text);
  if (!value.isObject()) throw FormatException(QStringLiteral("El payload del JWT no es válido."));
  return value.toObject();
}

std::optional<QString> JwtUtils::stringClaim(const QString& token, const QString& name) {
  const auto claim = json::optionalTextForm(payload(token), name);
  if (!claim) return std::nullopt;
  const auto text = claim->trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

QDateTime JwtUtils::expiration(const QString& token) {
  const QJsonValue exp = payload(token).value(QStringLiteral("exp"));
  if (exp.isUndefined() || exp.isNull()) throw FormatException(QStringLiteral("El JWT no contiene el claim exp."));
  // Beyond about 290 000 years QDateTime cannot hold the instant.
  constexpr double kLimit = 9e12;
  // A number in quotes is refused too. The range check must precede the cast, which is undefined
  // for a double that qint64 cannot hold.
  if (!exp.isDouble() || !std::isfinite(exp.toDouble()) || std::fabs(exp.toDouble()) > kLimit) {
    throw FormatException(QStringLiteral("El claim exp del JWT no es válido."));
  }
  const auto seconds = static_cast<qint64>(std::trunc(exp.toDouble()));
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime();
}

}  // namespace tallora
