/*
 * Writes a party as ordered JSON, where an e-mail that is absent or empty leaves its key out while
 * the other fields are written even when empty.
 */
#include "features/documents/domain/document_party_data.h"

namespace tallora {

OrderedJsonObject DocumentPartyData::toJson() const {
  OrderedJsonObject json;
  json.insert(QStringLiteral("identificationType"), identificationType)
      .insert(QStringLiteral("identification"), identification)
      .insert(QStringLiteral("name"), name)
      .insert(QStringLiteral("address"), address);
  if (email && !email->isEmpty()) json.insert(QStringLiteral("email"), *email);
  return json;
}

}  // namespace tallora
