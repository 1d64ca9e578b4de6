#pragma once

#include "core/json/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tallora {

// The supporting document of a withholding and what is withheld from it.
struct DocumentWithholdingData {
  QString supportCode;
  QString documentCode;
  QString documentNumber;
  QString authorizationNumber;
  QDateTime documentDate;
  double totalWithoutTaxes = 0;
  double total = 0;
  bool relatedParty = false;
  // Rows of "code", "percentageCode", "base", "rate", "value".
  QList<QJsonObject> taxes;
  // Rows of "code", "retentionCode", "base", "rate".
  QList<QJsonObject> retentions;

  OrderedJsonObject toJson() const;
};

}  // namespace tallora
