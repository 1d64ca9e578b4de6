#include "features/documents/domain/electronic_document.h"

#include "core/json/json_reader.h"

#include <QStringList>

namespace tallora {

QString ElectronicDocument::text(const QString& key) const {
  const QJsonValue value = json_.value(key);
  if (value.isUndefined() || value.isNull()) return {};
  return json::textForm(value);
}

QString ElectronicDocument::number() const {
  QStringList parts;
  for (const char* key : {"establishmentCode", "emissionPointCode", "sequential"}) {
    const QString part = text(QString::fromLatin1(key));
    if (!part.isEmpty()) parts << part;
  }
  return parts.join(u'-');
}

}  // namespace tallora
