/*
 * Writes the transport data as ordered JSON, with each key present even when its field is empty.
 * The two moments are cut to their calendar day, as "2024-03-05", taken in the time zone each
 * value already holds; an unset one becomes an empty text.
 */
#include "features/documents/domain/document_transport_data.h"

namespace tallora {

OrderedJsonObject DocumentTransportData::toJson() const {
  OrderedJsonObject json;
  json.insert(QStringLiteral("originAddress"), originAddress)
      .insert(QStringLiteral("destinationAddress"), destinationAddress)
      .insert(QStringLiteral("carrierName"), carrierName)
      .insert(QStringLiteral("carrierIdentification"), carrierIdentification)
      .insert(QStringLiteral("plate"), plate)
      .insert(QStringLiteral("startDate"), startDate.date().toString(Qt::ISODate))
      .insert(QStringLiteral("endDate"), endDate.date().toString(Qt::ISODate))
      .insert(QStringLiteral("route"), route)
      .insert(QStringLiteral("carrierIdentificationType"), carrierIdentificationType)
      .insert(QStringLiteral("internalTransfer"), internalTransfer);
  return json;
}

}  // namespace tallora
