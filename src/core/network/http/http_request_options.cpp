/*
 * Builds the final address of a request from its base address, path and query list.
 */
#include "core/network/http/http_request_options.h"

namespace tallora {

QUrl HttpRequestOptions::url() const {
  const bool absolute = path.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                        path.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
  QString text = path;
  if (!absolute) {
    QString base = baseUrl;
    while (base.endsWith(u'/')) base.chop(1);
    // Exactly one slash joins the two: base "b//" and path "x" give "b/x", while an empty path
    // gives plain "b".
    text = path.isEmpty() || path.startsWith(u'/') ? base + path : base + u'/' + path;
  }
  QUrl result(text);
  if (query.isEmpty()) return result;

  // QUrlQuery leaves "+" alone, which servers read as a space: encode by hand.
  QStringList items;
  // A query already in the path stays in front: "/x?a=1" with the pair b, 2 ends in "a=1&b=2".
  const QString existing = result.query(QUrl::FullyEncoded);
  if (!existing.isEmpty()) items << existing;
  for (const auto& [key, value] : query) {
    items << QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
  }
  result.setQuery(items.join(u'&'), QUrl::StrictMode);
  return result;
}

}  // namespace tallora
