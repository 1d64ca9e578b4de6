#pragma once

#include "core/json/ordered_json.h"

#include <QDateTime>
#include <QString>

namespace tallora {

// What a remission guide says about the move of the goods.
struct DocumentTransportData {
  QString originAddress;
  QString destinationAddress;
  QString carrierName;
  QString carrierIdentificationType;  // "04", "05" or "06"
  QString carrierIdentification;
  QString plate;
  QString route;
  QDateTime startDate;
  QDateTime endDate;
  // The goods move between two establishments of the taxpayer.
  bool internalTransfer = false;

  OrderedJsonObject toJson() const;
};

}  // namespace tallora
