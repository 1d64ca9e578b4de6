#include "features/documents/domain/document_withholding_data.h"

#include <QJsonArray>

namespace tallora {
namespace {

QJsonArray arrayOf(const QList<QJsonObject>& rows) {
  QJsonArray array;
  for (const QJsonObject& row : rows) array.append(row);
  return array;
}

}  // namespace

OrderedJsonObject DocumentWithholdingData::toJson() const {
  OrderedJsonObject json;
  json.insert(QStringLiteral("supportCode"), supportCode)
      .insert(QStringLiteral("documentCode"), documentCode)
      .insert(QStringLiteral("documentNumber"), documentNumber)
      .insert(QStringLiteral("authorizationNumber"), authorizationNumber)
      .insert(QStringLiteral("documentDate"), documentDate.date().toString(Qt::ISODate))
      .insert(QStringLiteral("totalWithoutTaxes"), totalWithoutTaxes)
      .insert(QStringLiteral("total"), total)
      .insert(QStringLiteral("relatedParty"), relatedParty)
      .insert(QStringLiteral("taxes"), arrayOf(taxes))
      .insert(QStringLiteral("retentions"), arrayOf(retentions));
  return json;
}

}  // namespace tallora
