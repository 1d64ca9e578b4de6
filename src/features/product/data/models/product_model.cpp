#include "features/product/data/models/product_model.h"

#include "core/errors/app_errors.h"

#include <QJsonArray>

#include <cmath>

namespace tallora {
namespace {

QString quoted(const QString& key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

QString requireText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isString()) {
    throw FormatException(QStringLiteral("El campo ") + quoted(key) + QStringLiteral(" es requerido y debe ser String."));
  }
  return value.toString();
}

double requireNumber(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isDouble()) {
    throw FormatException(QStringLiteral("El campo ") + quoted(key) +
                          QStringLiteral(" es requerido y debe ser numérico."));
  }
  return value.toDouble();
}

int requireWhole(const QJsonObject& json, const QString& key) {
  const double number = std::trunc(requireNumber(json, key));
  if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) {
    throw FormatException(QStringLiteral("El campo ") + quoted(key) +
                          QStringLiteral(" es requerido y debe ser numérico."));
  }
  return static_cast<int>(number);
}

bool requireFlag(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isBool()) {
    throw FormatException(QStringLiteral("El campo ") + quoted(key) + QStringLiteral(" es requerido y debe ser bool."));
  }
  return value.toBool();
}

std::optional<QString> optionalText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) throw FormatException(QStringLiteral("Se esperaba un String o null."));
  return value.toString();
}

std::optional<double> optionalNumber(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isDouble()) throw FormatException(QStringLiteral("Se esperaba un valor numérico o null."));
  return value.toDouble();
}

int pageNumber(const QJsonObject& json) {
  const auto whole = [](const QJsonValue& value) -> std::optional<int> {
    if (!value.isDouble()) return std::nullopt;
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) return std::nullopt;
    return static_cast<int>(number);
  };
  if (const auto number = whole(json.value(QStringLiteral("number")))) return *number;
  const QJsonValue pageable = json.value(QStringLiteral("pageable"));
  if (pageable.isObject()) {
    if (const auto number = whole(pageable.toObject().value(QStringLiteral("pageNumber")))) return *number;
  }
  throw FormatException(QStringLiteral("No fue posible determinar el número de página."));
}

QJsonValue optionalValue(const std::optional<QString>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

}  // namespace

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
  p.basePrice = requireNumber(json, QStringLiteral("basePrice"));
  p.finalPrice = requireNumber(json, QStringLiteral("finalPrice"));
  model.inventoryId = optionalText(json, QStringLiteral("inventoryId"));
  model.stockActual = optionalNumber(json, QStringLiteral("stockActual"));
  model.stockDamaged = optionalNumber(json, QStringLiteral("stockDamaged"));
  model.stockAlert = optionalNumber(json, QStringLiteral("stockAlert"));
  return model;
}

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

ProductPageModel ProductPageModel::fromJson(const QJsonObject& json) {
  ProductPageModel page;
  const QJsonValue content = json.value(QStringLiteral("content"));
  if (!content.isArray()) {
    throw FormatException(QStringLiteral("El campo \"content\" es requerido y debe ser una lista."));
  }
  for (const QJsonValue& row : content.toArray()) {
    if (!row.isObject()) throw FormatException(QStringLiteral("Cada elemento de \"content\" debe ser un objeto JSON."));
    page.content << ProductSummaryModel::fromJson(row.toObject());
  }
  page.page = pageNumber(json);
  page.size = requireWhole(json, QStringLiteral("size"));
  page.totalElements = requireWhole(json, QStringLiteral("totalElements"));
  page.totalPages = requireWhole(json, QStringLiteral("totalPages"));
  page.numberOfElements = requireWhole(json, QStringLiteral("numberOfElements"));
  page.first = requireFlag(json, QStringLiteral("first"));
  page.last = requireFlag(json, QStringLiteral("last"));
  return page;
}

ProductResult ProductPageModel::toEntity() const {
  ProductResult result{{}, page, size, totalElements, totalPages, numberOfElements, first, last};
  for (const ProductSummaryModel& row : content) result.items << row.toEntity();
  return result;
}

OrderedJsonObject ProductRequest::toJson() const {
  OrderedJsonObject body;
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
