/*
 * Turns an outside value into one URL path segment, first refusing the three values that
 * percent-encoding would leave unchanged.
 */
#include "core/network/path_segment.h"

#include "core/errors/app_errors.h"

#include <QUrl>

namespace tallora {

QString encodePathSegment(const QString& value) {
  if (value.isEmpty() || value == u"." || value == u"..") {
    throw ArgumentError(QStringLiteral("El identificador \"%1\" no es válido para la solicitud.").arg(value));
  }
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace tallora
