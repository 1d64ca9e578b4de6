/*
 * Masks credentials with three patterns applied in a fixed order: query parameters, authorization
 * values, then bearer credentials standing alone. The address overload encodes its URL and goes
 * through the same steps.
 */
#include "core/realtime/log_redaction.h"

#include <QRegularExpression>

namespace tallora {

QString redactSecrets(const QString& text) {
  // Query parameters: the value runs up to '&', a blank, a quote or the end.
  static const QRegularExpression queryValue(
      QStringLiteral(R"((?<![A-Za-z0-9_])((?:access_token|refresh_token|id_token|token|password)=)[^&\s'"]+)"),
      QRegularExpression::CaseInsensitiveOption);
  // "Authorization: Basic xyz", "authorization=xyz", "\"Authorization\": \"xyz\"": the scheme stays readable.
  static const QRegularExpression authorization(
      QStringLiteral(R"((authorization["']?\s*[:=]\s*["']?)(?:(bearer|basic|token)\s+)?[^\s,;&'"]+)"),
      QRegularExpression::CaseInsensitiveOption);
  // The lookahead passes over "Bearer ***", which the authorization step has already masked.
  static const QRegularExpression bearer(QStringLiteral(R"(\b(bearer)\s+(?!\*\*\*)[^\s,;&'"]+)"),
                                         QRegularExpression::CaseInsensitiveOption);

  QString out = text;
  out.replace(queryValue, QStringLiteral("\\1***"));
  QString masked;
  qsizetype last = 0;
  // Assembled piece by piece because the scheme is optional: "Authorization: Basic xyz" becomes
  // "Authorization: Basic ***", while "authorization=xyz" becomes "authorization=***" without a
  // stray blank.
  for (auto it = authorization.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    masked += QStringView(out).sliced(last, match.capturedStart() - last);
    masked += match.captured(1);
    if (match.hasCaptured(2)) masked += match.captured(2) + u' ';
    masked += QStringLiteral("***");
    last = match.capturedEnd();
  }
  masked += QStringView(out).sliced(last);
  masked.replace(bearer, QStringLiteral("\\1 ***"));
  return masked;
}

QString redactSecrets(const QUrl& address) { return redactSecrets(address.toString(QUrl::FullyEncoded)); }

}  // namespace tallora
