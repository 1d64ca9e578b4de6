/*
 * Builds an establishment's display texts and tells whether it is online, ignoring blanks and
 * letter case in the status.
 */
#include "features/taxpayer/domain/entities/establishment.h"

namespace tallora {

QString Establishment::displayName() const {
  // A trade name that is set but blank is skipped too, so the name is tried next.
  if (tradeName && !tradeName->trimmed().isEmpty()) return tradeName->trimmed();
  if (!name.trimmed().isEmpty()) return name.trimmed();
  return QStringLiteral("Establecimiento ") + code;
}

QString Establishment::displayCode() const {
  const QString trimmed = code.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("Establecimiento") : QStringLiteral("Establecimiento ") + trimmed;
}

bool Establishment::isOnline() const { return status.trimmed().toUpper() == QLatin1String("ONLINE"); }

}  // namespace tallora
