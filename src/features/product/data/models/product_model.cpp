/*
 * Converts products between the server's JSON and the app's entities. Reading is strict: the
 * helpers at the top throw FormatException at the first field that breaks its rule, so a caller
 * gets a complete model or none. A page takes its rows from the shared JSON helpers, maps each
 * through ProductSummaryModel and then reads its paging figures, and toEntity passes on the part
 * the rest of the app uses. ProductRequest goes the other way and writes the body for the server.
 */
#include "features/product/data/models/product_model.h"

#include "core/errors/app_errors.h"
#include "core/json/lenient_json.h"
#include "core/json/page_reader.h"

#include <QJsonArray>

#include <cmath>

namespace tallora {
namespace {

QString quoted(const QString& key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

// An absent key gives an undefined value, which is no string, so missing, null and wrongly typed
// fields fail alike. An empty string passes, as does one of blanks.
QString requireText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isString()) {
    throw FormatException(QStringLiteral("El campo ") + quoted(key) + QStringLiteral(" es requerido y debe ser String."));
  }
  return value.toString();
}

// Takes JSON numbers and nothing else: 12.5 passes, "12.5" in quotes fails. The range is not
// checked, so zero and negative amounts pass too.
double requireNumber(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isDouble()) {
    throw FormatException(QStringLiteral("El campo ") + quoted(key) +
                          QStringLiteral(" es requerido y debe ser numérico."));
  }
  return value.toDouble();
}

// Neither 0 and 1 nor "true" in quotes count as a flag; a missing key fails instead of meaning
// false.
bool requireFlag(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isBool()) {
    throw FormatException(QStringLiteral("El campo ") + quoted(key) + QStringLiteral(" es requerido y debe ser bool."));
  }
  return value.toBool();
}

// Absent and null both mean no value, while an empty string is kept as a value. Other types fail,
// with a message that does not name the key.
std::optional<QString> optionalText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) throw FormatException(QStringLiteral("Se esperaba un String o null."));
  return value.toString();
}

// Zero is a value of its own: a fee of 0 comes back as 0, while null or an absent key gives
// nullopt.
std::optional<double> optionalNumber(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isDouble()) throw FormatException(QStringLiteral("Se esperaba un valor numérico o null."));
  return value.toDouble();
}

// A "number" that is not accepted as a whole number does not fail at once; the nested place is
// tried first. A page that carries just {"pageable": {"pageNumber": 2}} gives 2.
int pageNumber(const QJsonObject& json) {
  if (const auto number = lenient::wholeNumber(json.value(QStringLiteral("number")))) return *number;
  const QJsonValue pageable = json.value(QStringLiteral("pageable"));
  // toObject() gives an empty object when "pageable" is missing or of another type, so this lookup
  // needs no check of its own and such a page ends in the exception below.
  if (const auto number = lenient::wholeNumber(pageable.toObject().value(QStringLiteral("pageNumber")))) return *number;
  throw FormatException(QStringLiteral("No fue posible determinar el número de página."));
}

// An empty string is still written as a string; just an absent option becomes null.
QJsonValue optionalValue(const std::optional<QString>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

}  // namespace

// The order of the statements decides which error is reported: with both "id" and "name" wrong,
// the message names "id". p refers into model, so filling it fills the result.
ProductModel ProductModel::fromJson(const QJsonObject& json) {
  ProductModel model;
  Product& p = model.product;
  p.id = requireText(json, QStringLiteral("id"));
  p.establishmentId = requireText(json, QStringLiteral("establishmentId"));
  p.categoryId = requireText(json, QStringLiteral("categoryId"));
  p.categoryName = requireText(json, QStringLiteral("categoryName"));
  p.taxIvaId = requireText(json, QStringLiteral("taxIvaId"));
  p.taxIvaName = requireText(json, QStringLiteral("taxIvaName"));
  p.taxIvaFee = requireNumber(json, QStringLiteral("taxIvaFee"));
  // Each ICE and IRBPNR key is optional by itself. An id without a name or fee is accepted, so
  // code that uses them must not take one as proof of the others.
  p.taxIceId = optionalText(json, QStringLiteral("taxIceId"));
  p.taxIceName = optionalText(json, QStringLiteral("taxIceName"));
  p.taxIceFee = optionalNumber(json, QStringLiteral("taxIceFee"));
  p.taxIrbpnrId = optionalText(json, QStringLiteral("taxIrbpnrId"));
  p.taxIrbpnrName = optionalText(json, QStringLiteral("taxIrbpnrName"));
  p.taxIrbpnrFee = optionalNumber(json, QStringLiteral("taxIrbpnrFee"));
  p.name = requireText(json, QStringLiteral("name"));
  p.description = requireText(json, QStringLiteral("description"));
  p.codeMain = requireText(json, QStringLiteral("codeMain"));
  p.codeAuxiliar = requireText(json, QStringLiteral("codeAuxiliar"));
  p.privateProduct = requireFlag(json, QStringLiteral("privateProduct"));
  p.service = requireFlag(json, QStringLiteral("service"));
  p.tourism = requireFlag(json, QStringLiteral("tourism"));
  p.inventory = requireFlag(json, QStringLiteral("inventory"));
  p.unit = requireText(json, QStringLiteral("unit"));
  p.cost = requireNumber(json, QStringLiteral("cost"));
  p.profitMargin = requireNumber(json, QStringLiteral("profitMargin"));
  // Both prices are taken as the server sends them and are not compared with cost and margin.
  p.basePrice = requireNumber(json, QStringLiteral("basePrice"));
  p.finalPrice = requireNumber(json, QStringLiteral("finalPrice"));
  model.inventoryId = optionalText(json, QStringLiteral("inventoryId"));
  // An absent stock figure stays nullopt and does not become 0, so an unknown stock differs from
  // an empty one.
  model.stockActual = optionalNumber(json, QStringLiteral("stockActual"));
  model.stockDamaged = optionalNumber(json, QStringLiteral("stockDamaged"));
  model.stockAlert = optionalNumber(json, QStringLiteral("stockAlert"));
  return model;
}

// One bad row throws out of the loop in ProductPageModel::fromJson, so the whole page fails and no
// row is skipped silently.
ProductSummaryModel ProductSummaryModel::fromJson(const QJsonObject& json) {
  ProductSummaryModel model;
  ProductSummary& s = model.summary;
  s.id = requireText(json, QStringLiteral("id"));
  model.establishmentId = requireText(json, QStringLiteral("establishmentId"));
  s.name = requireText(json, QStringLiteral("name"));
  s.codeMain = requireText(json, QStringLiteral("codeMain"));
  s.codeAuxiliar = requireText(json, QStringLiteral("codeAuxiliar"));
  model.categoryId = requireText(json, QStringLiteral("categoryId"));
  s.categoryName = requireText(json, QStringLiteral("categoryName"));
  s.service = requireFlag(json, QStringLiteral("service"));
  s.inventory = requireFlag(json, QStringLiteral("inventory"));
  s.unit = requireText(json, QStringLiteral("unit"));
  s.basePrice = requireNumber(json, QStringLiteral("basePrice"));
  s.finalPrice = requireNumber(json, QStringLiteral("finalPrice"));
  return model;
}

ProductPageModel ProductPageModel::fromJson(const QJsonObject& json, qsizetype maxRows) {
  static const json::StrictPageTexts texts{
      QStringLiteral("El campo \"content\" es requerido y debe ser una lista."),
      QStringLiteral("Cada elemento de \"content\" debe ser un objeto JSON."),
      QStringLiteral("El campo \"%1\" es requerido y debe ser numérico."),
      QStringLiteral("El campo \"%1\" es requerido y debe ser bool.")};
  ProductPageModel page;
  for (const QJsonObject& row : json::requireObjects(json, QStringLiteral("content"), texts, {}, maxRows)) {
    page.content << ProductSummaryModel::fromJson(row);
  }
  // The page number may come only inside "pageable", so it has a rule of its own.
  page.page = pageNumber(json);
  // These figures are kept as sent and not adjusted to maxRows: if 3000 rows arrive and maxRows is
  // 20, content holds 20 while numberOfElements can still say 3000.
  page.size = json::requireWholeInt(json, QStringLiteral("size"), texts.notAWholeNumber);
  page.totalElements = json::requireWholeInt(json, QStringLiteral("totalElements"), texts.notAWholeNumber);
  page.totalPages = json::requireWholeInt(json, QStringLiteral("totalPages"), texts.notAWholeNumber);
  page.numberOfElements = json::requireWholeInt(json, QStringLiteral("numberOfElements"), texts.notAWholeNumber);
  page.first = json::requireBoolean(json, QStringLiteral("first"), texts.notABoolean);
  page.last = json::requireBoolean(json, QStringLiteral("last"), texts.notABoolean);
  return page;
}

ProductResult ProductPageModel::toEntity() const {
  // The values are passed by position, so they must follow the order ProductResult expects.
  // Several neighbours are ints, and swapping two of them would still compile.
  ProductResult result{{}, page, size, totalElements, totalPages, numberOfElements, first, last};
  for (const ProductSummaryModel& row : content) result.items << row.toEntity();
  return result;
}

OrderedJsonObject ProductRequest::toJson() const {
  OrderedJsonObject body;
  // The order of this chain is the order of the keys in the body. Tax rates are sent by id alone,
  // without their names and fees, and values go out as they stand in params, with no trimming or
  // checks here.
  body.insert(QStringLiteral("establishmentId"), params.establishmentId)
      .insert(QStringLiteral("categoryId"), params.categoryId)
      .insert(QStringLiteral("taxIvaId"), params.taxIvaId)
      .insert(QStringLiteral("taxIceId"), optionalValue(params.taxIceId))
      .insert(QStringLiteral("taxIrbpnrId"), optionalValue(params.taxIrbpnrId))
      .insert(QStringLiteral("name"), params.name)
      .insert(QStringLiteral("description"), params.description)
      .insert(QStringLiteral("codeMain"), params.codeMain)
      .insert(QStringLiteral("codeAuxiliar"), params.codeAuxiliar)
      .insert(QStringLiteral("privateProduct"), params.privateProduct)
      .insert(QStringLiteral("service"), params.service)
      .insert(QStringLiteral("tourism"), params.tourism)
      .insert(QStringLiteral("inventory"), params.inventory)
      .insert(QStringLiteral("unit"), params.unit)
      .insertReal(QStringLiteral("cost"), params.cost)
      .insertReal(QStringLiteral("profitMargin"), params.profitMargin);
  return body;
}

}  // namespace tallora
