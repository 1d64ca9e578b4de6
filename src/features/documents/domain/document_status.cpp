/*
 * Sorts free-form status texts into final or not, a tone and a label. The tests compare the
 * normalised form, so case, outer blanks and inner spaces don't matter.
 */
#include "features/documents/domain/document_status.h"

namespace tallora {

QString normalizedDocumentStatus(const QString& status) {
  return status.trimmed().toUpper().replace(u' ', u'_');
}

bool documentStatusFinal(const QString& status) {
  const QString normalized = normalizedDocumentStatus(status);
  return normalized == QLatin1String("AUTORIZADO") || normalized == QLatin1String("NO_AUTORIZADO");
}

DocumentStatusTone documentStatusTone(const QString& status) {
  using enum DocumentStatusTone;
  const QString s = normalizedDocumentStatus(status);
  if (s == QLatin1String("AUTORIZADO")) return authorized;
  // "NO_AUTORIZADO" contains "AUTORIZADO" too; the "NO_" test lets it fall through to the failure
  // words.
  if (s.contains(QLatin1String("AUTORIZADO")) && !s.contains(QLatin1String("NO_"))) return authorized;
  // Failure words come before progress words, so "ERROR_ENVIO" is failed although it also contains
  // "ENVI".
  for (const char* word : {"ERROR", "RECHAZ", "NO_AUTORIZADO", "DEVUEL"}) {
    if (s.contains(QLatin1String(word))) return failed;
  }
  if (s.contains(QLatin1String("PROCES")) || s.contains(QLatin1String("ENVI")) || s.contains(QLatin1String("GENERADO"))) {
    return inProgress;
  }
  return other;
}

QString documentStatusLabel(const QString& status) {
  if (normalizedDocumentStatus(status) == QLatin1String("AUTORIZADO")) return QStringLiteral("AUTORIZADO");
  // Works on the status as received, so outer blanks stay here, unlike in the branch above.
  return QString(status).replace(u'_', u' ').toUpper();
}

}  // namespace tallora
