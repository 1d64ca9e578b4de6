/*
 * Builds the printed number from its non-empty codes; without an establishment it reads
 * "002-000000123", and with no codes it is empty.
 */
#include "features/documents/domain/electronic_document.h"

#include <QStringList>

namespace tallora {

QString ElectronicDocument::number() const {
  QStringList parts;
  for (const QString* part : {&establishmentCode, &emissionPointCode, &sequential}) {
    if (!part->isEmpty()) parts << *part;
  }
  return parts.join(u'-');
}

}  // namespace tallora
