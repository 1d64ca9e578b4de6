/*
 * Converts the rows of a withholding from and to JSON and works out the amounts that belong to
 * them. Reading never fails: a wrong type turns into an empty text or 0. The calculations go
 * through DecimalMoney so that amounts come out in whole cents, and the base limit of a retention
 * is derived from the totals and support taxes held in the same data.
 */
#include "features/documents/domain/document_withholding_data.h"

#include "core/money/decimal_money.h"
#include "features/documents/domain/document_row_number.h"

#include <QJsonArray>

namespace tallora {
namespace {

// A code sent as a JSON number, such as 2, is not converted to "2" but read as empty.
QString textOfRow(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  return value.isString() ? value.toString() : QString();
}

double numberOfRow(const QJsonObject& json, const char* key) {
  return documentNumberOr0(json.value(QLatin1String(key)));
}

template <typename Row>
QJsonArray arrayOf(const QList<Row>& rows) {
  QJsonArray array;
  for (const Row& row : rows) array.append(row.toJson());
  return array;
}

}  // namespace

DocumentSupportTaxRow DocumentSupportTaxRow::fromJson(const QJsonObject& json) {
  // Filled by position: the order here must follow the order of the struct's fields, since
  // swapping two texts or two numbers would still compile.
  return {textOfRow(json, "code"), textOfRow(json, "percentageCode"), numberOfRow(json, "base"),
          numberOfRow(json, "rate"), numberOfRow(json, "value")};
}

QJsonObject DocumentSupportTaxRow::toJson() const {
  return {{QStringLiteral("code"), code},
          {QStringLiteral("percentageCode"), percentageCode},
          {QStringLiteral("base"), base},
          {QStringLiteral("rate"), rate},
          {QStringLiteral("value"), value}};
}

// Recomputes the tax from base and rate without touching the stored value: a base of 100 at rate
// 15 gives 15 for code "2". An empty result means there is nothing to compute, which differs from
// a computed 0.
std::optional<double> DocumentSupportTaxRow::computedValue() const {
  const QString kind = code.trimmed();
  if (kind == u"2") return DecimalMoney::lineTaxes(base, 0, {.ivaPercent = rate}).iva;
  if (kind == u"3") return DecimalMoney::lineTaxes(base, 0, {.icePercent = rate}).ice;
  return std::nullopt;
}

DocumentRetentionRow DocumentRetentionRow::fromJson(const QJsonObject& json) {
  return {textOfRow(json, "code"), textOfRow(json, "retentionCode"), numberOfRow(json, "base"),
          numberOfRow(json, "rate")};
}

QJsonObject DocumentRetentionRow::toJson() const {
  return {{QStringLiteral("code"), code},
          {QStringLiteral("retentionCode"), retentionCode},
          {QStringLiteral("base"), base},
          {QStringLiteral("rate"), rate}};
}

// A base of 200 at a rate of 10 withholds 20; the result isn't stored, so it follows each change
// of either field.
double DocumentRetentionRow::retained() const { return DecimalMoney::percentOf(base, rate); }

// Here `code` is a retention's code, while the loop below compares the code of a support tax; the
// two lists are numbered separately and share only "2" for IVA.
std::optional<double> DocumentWithholdingData::retentionBaseLimit(const QString& code) const {
  const QString kind = code.trimmed();
  if (kind == u"1") return totalWithoutTaxes;
  if (kind == u"6") return total;
  if (kind != u"2") return std::nullopt;
  // Adds the charged IVA values, not their bases: 12.00 and 3.45 give a limit of 15.45. With no
  // IVA row the limit is 0, not none.
  double iva = 0;
  for (const DocumentSupportTaxRow& tax : taxes) {
    if (tax.code.trimmed() == u"2") iva += tax.value;
  }
  // Binary fractions drift when added, so the sum is brought back to whole cents before it is
  // returned.
  return DecimalMoney::roundToCents(iva);
}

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
